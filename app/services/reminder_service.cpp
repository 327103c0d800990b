/*
 * Sets up desktop notifications once and shows a card's reminder through them. Callers of init
 * share one set-up, and show does nothing until that set-up has marked the shared state ready. The
 * notification's id is derived from the card's reminder key, so the same firing gives the same id.
 */
#include "app/services/reminder_service.h"

#include "app/services/reminder_logic.h"

namespace quorvel {

const Provider<std::shared_ptr<ReminderService>> reminderServiceProvider([](Ref& ref) {
  return std::make_shared<ReminderService>(ref.read(desktopNotificationsProvider));
});

ReminderService::ReminderService(std::shared_ptr<DesktopNotifications> plugin)
    : _state(std::make_shared<State>(State{std::move(plugin)})) {}

QCoro::Task<void> ReminderService::init() {
  // A set-up that failed is tried again: the service may have started since.
  if (_pendingSetUp && _pendingSetUp->isSettled() && !_state->ready) _pendingSetUp.reset();
  if (!_pendingSetUp) _pendingSetUp = SharedResult<void>::of(_setUp(_state));
  // A local copy, because another init call may reset or replace the member while this one is
  // suspended.
  const SharedResult<void> setUp = *_pendingSetUp;
  co_await setUp;
}

QCoro::Task<void> ReminderService::_setUp(std::shared_ptr<State> state) {
  const std::shared_ptr<DesktopNotifications> plugin = state->plugin;
  co_await plugin->initialize({QStringLiteral("Quorvel"), QStringLiteral("com.halberin.quorvel")});
  // Not reached when initialize throws, so ready stays false and init can try again.
  state->ready = true;
}

QCoro::Task<void> ReminderService::show(UpcomingCard entry, QDateTime shownAt) {
  if (!_state->ready) co_return;
  const QuorvelCard& card = entry.card();
  const std::shared_ptr<DesktopNotifications> plugin = _state->plugin;
  co_await plugin->show(reminderNotificationId(reminderKey(card)), card.title(), reminderBody(entry, shownAt));
}

}  // namespace quorvel
