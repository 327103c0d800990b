#pragma once

// The reminder controllers on a scope with scripted upcoming cards, timers moved by hand, a
// clock the test sets, preferences in memory and a fake notification service.

#include "app/services/reminder_logic.h"
#include "app/services/reminder_service.h"
#include "app/state/in_app_reminders_provider.h"
#include "app/state/notification_prefs_provider.h"
#include "app/state/reminder_controller.h"
#include "app/state/upcoming_cards_provider.h"
#include "platform/clock.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "tests/services/reminder_cards.h"
#include "tests/state/fake_notifications.h"
#include "tests/state/holders_fixture.h"
#include "tests/support/manual_timers.h"

#include <stdexcept>

namespace quorvel::test {

class ReminderTest : public HoldersTest {
protected:
  ReminderTest() {
    answer("GET", "/api/cards/upcoming", ok("[]"));
    answer("GET", "/api/preferences", ok(R"({"availability":{}})"));
    container.overrideWith(preferenceStoreProvider, [this](Ref&) { return store; });
    container.overrideWith(clockProvider, [this](Ref&) -> Clock {
      return [this] {
        if (clockFails) throw std::runtime_error("no clock");
        return now;
      };
    });
    container.overrideWith(desktopNotificationsProvider, [this](Ref&) { return notifications; });
    container.overrideWith(reminderControllerProvider, [this] { return std::make_shared<ReminderController>(timers); });
    container.overrideWith(digestControllerProvider, [this] { return std::make_shared<DigestController>(timers); });
  }

  // Observes the reminder controller, as the root frame does while signed in, and lets its first
  // (empty) list through.
  void signIn() {
    _controller = container.listen(reminderControllerProvider, [](const auto&) {});
    waitUntil([&] { return container.read(upcomingCardsProvider).isData(); });
    drain();
  }
  void signOut() { _controller.close(); }

  std::shared_ptr<ReminderController> controller() { return container.notifier(reminderControllerProvider); }

  // A new upcoming list, as a refresh brings it; returns when its batch (and all before) ran.
  void arrive(const QList<UpcomingCard>& cards) {
    container.notifier(upcomingCardsProvider)->setData(cards);
    drain();
  }
  // Waits for every queued batch: one more on the present list, queued last, runs after them and
  // changes nothing.
  void drain() {
    const auto cards = container.read(upcomingCardsProvider).currentValueOrNone();
    await(controller()->process(cards.value_or(QList<UpcomingCard>())));
  }

  QStringList fired() const { return store->getStringList(QStringLiteral("reminders_fired")).value_or(QStringList()); }
  QList<UpcomingCard> banners() { return container.read(inAppRemindersProvider); }

  std::shared_ptr<MemoryPreferenceStore> store = std::make_shared<MemoryPreferenceStore>();
  std::shared_ptr<FakeNotifications> notifications = std::make_shared<FakeNotifications>();
  ManualTimers timers;
  QDateTime now = at(2025, 3, 12, 13, 52);
  bool clockFails = false;  // makes a whole batch fail
  Subscription _controller;
};

}  // namespace quorvel::test
