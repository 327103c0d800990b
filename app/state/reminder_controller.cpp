/*
 * Turns the upcoming cards into reminders and keeps the desktop notification service set up. The
 * minute timer just refreshes the card list; it is the list's new value that starts a batch. A
 * batch plans synchronously, recording the due keys and putting up banners, and then awaits the
 * desktop notifications. The digest side shares no state with the reminders: it folds bursts of
 * changes into one delayed set-up of the service.
 */
#include "app/state/reminder_controller.h"

#include "app/services/fired_reminders.h"
#include "app/services/reminder_logic.h"
#include "app/services/reminder_service.h"
#include "app/state/availability_provider.h"
#include "app/state/in_app_reminders_provider.h"
#include "app/state/notification_prefs_provider.h"
#include "app/state/upcoming_cards_provider.h"
#include "platform/clock.h"
#include "platform/detach.h"
#include "platform/preference_store_provider.h"

#include <vector>

namespace quorvel {

namespace {

using namespace std::chrono_literals;

const QString scheduledKey = QStringLiteral("reminders_scheduled");

}  // namespace

const NotifierProvider<ReminderController> reminderControllerProvider(
    [] { return std::make_shared<ReminderController>(); }, Lifetime::autoDispose);
const NotifierProvider<DigestController> digestControllerProvider([] { return std::make_shared<DigestController>(); },
                                                                  Lifetime::autoDispose);

ReminderController::ReminderController(Timers& timers) : _timers(timers) {}

std::monostate ReminderController::build() {
  ref().listen(
      upcomingCardsProvider,
      [this](const AsyncValue<QList<UpcomingCard>>& cards) {
        // Loading and error states start no batch, so a failed refresh leaves the recorded
        // reminders alone.
        if (cards.isData()) detach(process(*cards.currentValueOrNone()), "a reminder batch");
      },
      Fire::immediately);
  // Selecting the start lead keeps changes of the other settings from running a batch. The cards
  // already held are planned again, since a new lead can make one due without any refresh.
  ref().listen(notificationPrefsProvider, &NotificationPrefs::startLead, [this](const std::optional<int>&) {
    const auto cards = ref().read(upcomingCardsProvider).currentValueOrNone();
    if (cards) detach(process(*cards), "a reminder batch");
  });
  ref().onDispose([this] { dispose(); });
  start();
  return {};
}

void ReminderController::start() {
  _timer = _timers.start(60s, true, [this] {
    if (!mounted()) return;
    detach(ref().notifier(upcomingCardsProvider)->silentRefresh(), "refreshing the upcoming cards");
  });
}

// Stops the ticks only; a batch already waiting on the desktop service runs on with its own
// copies.
void ReminderController::dispose() { _timer.reset(); }

// QCoro tasks start eagerly, so planning is finished before the first suspension. Two calls in a
// row therefore plan in call order, and the second already sees the keys the first recorded.
QCoro::Task<void> ReminderController::process(QList<UpcomingCard> entries) {
  std::optional<Due> due;
  try {
    due = _plan(std::move(entries));
  } catch (...) {
    // a failed batch ends silently; the next list gets its own
  }
  if (due && !due->entries.isEmpty()) co_await _notify(std::move(due->service), std::move(due->entries), due->now);
}

ReminderController::Due ReminderController::_plan(QList<UpcomingCard> entries) {
  if (!_service) _service = ref().read(reminderServiceProvider);
  const std::shared_ptr<ReminderService> service = _service;

  const NotificationPrefs prefs = ref().read(notificationPrefsProvider);
  // One reading of the clock serves the whole batch, so the lead, the due check and the
  // notifications agree on the moment.
  const QDateTime now = ref().read(clockProvider)();
  const QList<UpcomingCard> adjusted = withStartLead(entries, prefs.startLead(), now);

  std::shared_ptr<PreferenceStore> store;
  try {
    store = ref().read(preferenceStoreProvider);
  } catch (const std::exception&) {
  }
  // Memory and store are united: the store knows what earlier runs showed, memory what could not
  // be written.
  QSet<QString> fired = _fired;
  // What the file holds, so a batch that changes nothing writes nothing.
  std::optional<QSet<QString>> written = readFiredReminders(store.get());
  if (written) fired.unite(*written);

  const ReminderPlan plan = planReminders(adjusted, now, fired, {});
  // Keys are recorded before anything is shown, so a refused desktop notification is not repeated
  // by the next batch.
  for (const UpcomingCard& entry : plan.due) {
    const QString key = reminderKey(entry.card());
    fired.insert(key);
    _fired.insert(key);
  }
  if (!plan.due.isEmpty()) {
    writeFiredReminders(store.get(), fired);
    // Marks the set as saved, so the comparison below writes again only if pruning removes
    // something.
    written = fired;
  }
  // The banners come at once; the desktop's notifications go out beside them. A batch that
  // outlives the signed-in period must not put the last user's banners up.
  if (!plan.due.isEmpty() && mounted()) ref().notifier(inAppRemindersProvider)->add(plan.due);

  // Keys whose card has left the list, or lost its date or its reminder, are dropped from both
  // sets. This keeps them from growing without end.
  QSet<QString> live;
  for (const UpcomingCard& entry : adjusted) {
    const QuorvelCard& card = entry.card();
    if ((card.startAt() || card.dueDate()) && card.remindMinutesBefore()) live.insert(reminderKey(card));
  }
  fired.intersect(live);
  _fired.intersect(live);
  // An empty optional differs from any set, so when nothing could be read the set is written even
  // if it is empty.
  if (written != fired) writeFiredReminders(store.get(), fired);
  if (store) {
    try {
      const std::optional<QStringList> scheduled = store->getStringList(scheduledKey);
      // Leaves an empty list under the key; one that is already empty is not rewritten at every
      // batch.
      if (!scheduled || !scheduled->isEmpty()) store->setStringList(scheduledKey, {});
    } catch (const std::exception&) {
    }
  }
  // Without due reminders the desktop's service is still set up, for the next ones.
  if (plan.due.isEmpty()) detach(_setUpQuietly(service), "setting up notifications");
  return {service, plan.due, now};
}

QCoro::Task<void> ReminderController::_setUpQuietly(std::shared_ptr<ReminderService> service) {
  try {
    co_await service->init();
  } catch (...) {
    // tried again at the next batch
  }
}

// Static, with its arguments taken by value, so nothing here depends on the controller still
// existing after a suspension.
QCoro::Task<void> ReminderController::_notify(std::shared_ptr<ReminderService> service, QList<UpcomingCard> due,
                                              QDateTime now) {
  // Without the desktop's service the reminders still count as shown: their banners stand.
  try {
    co_await service->init();
  } catch (...) {
    co_return;
  }
  // All at once, each bounded by the service's own limit: a slow answer holds back no other.
  std::vector<QCoro::Task<void>> shows;
  shows.reserve(size_t(due.size()));
  // Calling the coroutine already starts it, so every notification is under way before the loop
  // below awaits the first. Those awaits do not throw, because _showOne swallows its failures.
  for (const UpcomingCard& entry : due) shows.push_back(_showOne(service, entry, now));
  for (const QCoro::Task<void>& show : shows) co_await show;
}

QCoro::Task<void> ReminderController::_showOne(std::shared_ptr<ReminderService> service, UpcomingCard entry,
                                               QDateTime now) {
  try {
    co_await service->show(std::move(entry), std::move(now));
  } catch (...) {
    // one refused notification does not hold back the others
  }
}

DigestController::DigestController(Timers& timers) : _timers(timers) {}

std::monostate DigestController::build() {
  ref().listen(notificationPrefsProvider, [this](const NotificationPrefs&) { refresh(); });
  ref().listen(availabilityProvider, [this](const AsyncValue<Availability>&) { refresh(); });
  ref().listen(upcomingCardsProvider, [this](const AsyncValue<QList<UpcomingCard>>& cards) {
    if (cards.isData()) refresh();
  });
  ref().onDispose([this] { dispose(); });
  // Sets the service up once even if none of the observed values ever changes.
  refresh();
  return {};
}

void DigestController::refresh() {
  if (_disposed) return;
  // The new timer replaces the pending one, so the wait starts over: changes at 0 and 300 ms lead
  // to one run at 700 ms.
  _debounce = _timers.start(debounce, false, [this] { _go(); });
}

void DigestController::dispose() {
  _disposed = true;
  _debounce.reset();
}

// At most one loop runs at a time. Requests arriving meanwhile just raise a flag, so however many
// there are, they cost one more pass.
void DigestController::_go() {
  if (_disposed) return;
  if (_running) {
    _rerun = true;
    return;
  }
  _running = true;
  // The loop owns a shared pointer to the controller, which keeps its flags valid across the
  // suspensions even after disposal.
  detach(_loop(std::static_pointer_cast<DigestController>(keepAlive())), "setting up notifications");
}

QCoro::Task<void> DigestController::_loop(std::shared_ptr<DigestController> self) {
  do {
    // Cleared before the run, not after it, so a request made while the run is suspended still
    // brings another pass.
    self->_rerun = false;
    try {
      co_await self->_run();
    } catch (...) {
      break;  // the set-up's failure is the service's to keep
    }
  } while (self->_rerun && !self->_disposed);
  // Reached after a failure too; otherwise a failed set-up would block every later one.
  self->_running = false;
}

QCoro::Task<void> DigestController::_run() {
  const std::shared_ptr<ReminderService> service = ref().read(reminderServiceProvider);
  co_await service->init();
}

}  // namespace quorvel
