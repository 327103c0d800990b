/*
 * Connects app-wide state to the frame's navigator and message bar through three subscriptions:
 * session status, undo history and update check. Status and history are observed from construction
 * on, the update check from the first checkForUpdates(). The handlers look up the navigator and
 * message bar at the moment they need them and skip that step when there is none, so the rules can
 * run without a frame.
 */
#include "app/root/root_rules.h"

#include "app/auth/auth_providers.h"
#include "app/root/app_actions.h"
#include "app/screens/update/update_dialog.h"
#include "app/state/agenda_provider.h"
#include "app/state/availability_provider.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/boards_notifier.h"
#include "app/state/calendar_cards_provider.h"
#include "app/state/calendars_provider.h"
#include "app/state/checklist_notifier.h"
#include "app/state/feed_url_provider.h"
#include "app/state/in_app_reminders_provider.h"
#include "app/state/inbox_provider.h"
#include "app/state/templates_provider.h"
#include "app/state/undo_provider.h"
#include "app/state/upcoming_cards_provider.h"
#include "app/state/update_providers.h"
#include "app/widgets/frame/app_keys.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

namespace quorvel {

// A provider that holds data of the signed-in user belongs in this list; one left out would keep
// its value across a change of account.
void discardSignedInData(ProviderContainer& state) {
  state.invalidate(boardsProvider);
  state.invalidate(inboxProvider);
  state.invalidate(boardWorkspaceProvider);
  state.invalidate(checklistItemsProvider);
  state.invalidate(upcomingCardsProvider);
  state.invalidate(calendarCardsProvider);
  state.invalidate(agendaProvider);
  state.invalidate(availabilityProvider);
  state.invalidate(calendarsProvider);
  state.invalidate(feedUrlProvider);
  state.invalidate(templatesProvider);
  state.invalidate(inAppRemindersProvider);
  state.invalidate(undoProvider);
}

RootRules::RootRules(ProviderContainer& state, WhileSignedIn whileSignedIn, UpdateCheck updateCheck)
    : _state(state), _whileSignedIn(std::move(whileSignedIn)) {
  // Fire::immediately runs onStatus() inside this constructor, so _whileSignedIn has to be set
  // before, as the initializer list does.
  _status = _state.listen(
      authProvider, &AuthState::status,
      [this](const AuthStatus* previous, AuthStatus next) { onStatus(previous, next); }, Fire::immediately);
  _history = _state.listen(undoProvider, [this](const QList<UndoEntry>* previous, const QList<UndoEntry>& next) {
    onHistory(previous, next);
  });
  if (updateCheck == UpdateCheck::atOnce) checkForUpdates();
}

void RootRules::checkForUpdates() {
  if (_update.isActive()) return;
  _update = _state.listen(updateCheckProvider,
                          [this](const AsyncValue<std::optional<UpdateInfo>>& value) { onUpdate(value); });
}

RootRules::~RootRules() = default;

void RootRules::onStatus(const AuthStatus* previous, AuthStatus next) {
  // The first call has no previous status and discards nothing. Going from signedIn to signedOut
  // discards the data, pops to the first page and then ends the signed-in subscriptions.
  if (previous && *previous != next) {
    discardSignedInData(_state);
    if (next == AuthStatus::signedOut) {
      if (Navigator* navigator = appNavigatorKey.current()) navigator->popUntilFirst();
    }
  }
  if (next != AuthStatus::signedIn) {
    _signedIn.clear();
  } else if (_signedIn.empty() && _whileSignedIn) {
    // Started only while none are held, so a repeated signedIn does not observe twice.
    _signedIn = _whileSignedIn(_state);
  }
}

void RootRules::onHistory(const QList<UndoEntry>* previous, const QList<UndoEntry>& next) {
  // An announcement whose entry has left the history (undone, pushed out, discarded) offers
  // nothing any more.
  if (_announced && !next.contains(*_announced)) {
    if (MessageBar* messages = appMessengerKey.current()) messages->withdraw(_announcedTag);
    _announced.reset();
  }
  if (next.isEmpty()) return;
  // By identity, not by length: a full history keeps its length while a new entry comes in, and
  // after an undo the newest entry is one that was there before.
  const UndoEntry& newest = next.last();
  // With a history of A and B, undoing B leaves A as the newest; A was in the previous list, so it
  // is not announced a second time.
  if (previous && previous->contains(newest)) return;
  if (!newest.announce()) return;
  _announced = newest;
  // The counter gives each announcement its own tag, undo-1, undo-2 and so on, so withdrawing an
  // old message cannot remove a newer one.
  _announcedTag = QStringLiteral("undo-") + QString::number(++_announcements);
  announceUndoable(_state, newest, _announcedTag);
}

void RootRules::onUpdate(const AsyncValue<std::optional<UpdateInfo>>& value) {
  // A failed check is no offer; the version line says so when it started the check.
  if (!value.isData()) return;
  const std::optional<UpdateInfo>& update = *value.currentValueOrNone();
  // Data without a value means the check succeeded and found nothing to offer.
  if (!update) return;
  if (Navigator* navigator = appNavigatorKey.current())
    detach(showUpdateDialog(*navigator, appMessengerKey.current(), *update), "the update");
}

}  // namespace quorvel
