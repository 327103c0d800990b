/*
 * Checks the settings for notifications and the list of in-app banners through a provider
 * container. The fixture puts one in-memory store behind the settings, so a test can seed that
 * store, change the settings through their notifier and then look at what was written. A second
 * container on the same store stands for a restart of the program. The value type and the banner
 * list are tested without a store.
 */
#include "app/state/in_app_reminders_provider.h"
#include "app/state/notification_prefs_provider.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "tests/services/reminder_cards.h"
#include "tests/support/await.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

class NotificationPrefsTest : public ::testing::Test {
protected:
  NotificationPrefsTest() {
    container.overrideWith(preferenceStoreProvider, [this](Ref&) { return store; });
  }
  NotificationPrefs prefs() { return container.read(notificationPrefsProvider); }

  // Declared before the container, so it is destroyed after it; the override also reads this
  // member through `this` whenever it runs.
  std::shared_ptr<MemoryPreferenceStore> store = std::make_shared<MemoryPreferenceStore>();
  ProviderContainer container;
};

TEST_F(NotificationPrefsTest, NothingStoredGivesTheDefaults) {
  const NotificationPrefs expected(
      {.briefing = true, .briefingMinute = 510, .startLead = 10, .closeDay = false, .closeMinute = 1290});
  EXPECT_EQ(prefs(), expected);
}

TEST_F(NotificationPrefsTest, ReadsTheStoredKeysWithTheirRanges) {
  struct Case {
    qint64 lead;
    qint64 briefingAt;
    qint64 closeAt;
    std::optional<int> startLead;
    int briefingMinute;
    int closeMinute;
  };
  // Minutes 0 and 1439 are the first and last of a day and are kept. 1440, -1, -5 and 2000 lie
  // outside it and give the defaults, 510 (08:30) and 1290 (21:30). A lead of 0 or below reads as
  // no lead, not as the default of 10.
  const std::vector<Case> cases = {
      {25, 0, 1439, 25, 0, 1439},
      {0, 1440, -5, std::nullopt, 510, 1290},
      {-3, -1, 2000, std::nullopt, 510, 1290},
  };
  for (const Case& c : cases) {
    // Each row has its own container and store, seeded before the first read, so no value of an
    // earlier row can show through.
    ProviderContainer scope;
    auto seeded = std::make_shared<MemoryPreferenceStore>();
    seeded->setInt(QStringLiteral("notify_start_lead"), c.lead);
    seeded->setInt(QStringLiteral("notify_briefing_at"), c.briefingAt);
    seeded->setInt(QStringLiteral("notify_close_day_at"), c.closeAt);
    seeded->setBool(QStringLiteral("notify_briefing"), false);
    seeded->setBool(QStringLiteral("notify_close_day"), true);
    scope.overrideWith(preferenceStoreProvider, [seeded](Ref&) { return seeded; });
    const NotificationPrefs read = scope.read(notificationPrefsProvider);
    SCOPED_TRACE(c.lead);
    EXPECT_EQ(read.startLead(), c.startLead);
    EXPECT_EQ(read.briefingMinute(), c.briefingMinute);
    EXPECT_EQ(read.closeMinute(), c.closeMinute);
    EXPECT_FALSE(read.briefing());
    EXPECT_TRUE(read.closeDay());
  }
}

TEST_F(NotificationPrefsTest, UpdateStoresAllFiveKeysAndOffAsZero) {
  // Leaving a field out means keeping it, so removing the lead needs its own flag. `closeMinute`
  // is left out and stays 1290, yet it is written with the rest.
  const NotificationPrefs next =
      prefs().copyWith({.briefing = false, .briefingMinute = 420, .clearStartLead = true, .closeDay = true});
  test::await(container.notifier(notificationPrefsProvider)->update(next));
  EXPECT_EQ(prefs(), next);
  EXPECT_EQ(store->getBool(QStringLiteral("notify_briefing")), false);
  EXPECT_EQ(store->getInt(QStringLiteral("notify_briefing_at")), 420);
  // Off must be stored as a number: a missing key would come back as the default lead of 10.
  EXPECT_EQ(store->getInt(QStringLiteral("notify_start_lead")), 0);
  EXPECT_EQ(store->getBool(QStringLiteral("notify_close_day")), true);
  EXPECT_EQ(store->getInt(QStringLiteral("notify_close_day_at")), 1290);

  ProviderContainer restarted;
  restarted.overrideWith(preferenceStoreProvider, [this](Ref&) { return store; });
  EXPECT_EQ(restarted.read(notificationPrefsProvider), next);
}

TEST_F(NotificationPrefsTest, AFailingStoreKeepsTheValues) {
  // Set before the first read, so the defaults below come from a read that failed. The later
  // update then has to hold in memory although nothing can be stored.
  store->failReads = true;
  store->failWrites = true;
  EXPECT_EQ(prefs(), NotificationPrefs());
  const NotificationPrefs next = prefs().copyWith({.startLead = 30});
  test::await(container.notifier(notificationPrefsProvider)->update(next));
  EXPECT_EQ(prefs(), next);
}

TEST(NotificationPrefsValue, CopyWithAndEquality) {
  const NotificationPrefs base;
  EXPECT_EQ(base.copyWith({}), base);
  // The clear flag wins over a lead given in the same call.
  EXPECT_EQ(base.copyWith({.startLead = 20, .clearStartLead = true}).startLead(), std::nullopt);
  const NotificationPrefs changed = base.copyWith({.closeMinute = 1200});
  EXPECT_NE(changed, base);
  EXPECT_EQ(changed.closeMinute(), 1200);
  // The default lead is already 10, so both values are equal and must hash alike.
  EXPECT_EQ(qHash(base.copyWith({.startLead = 10})), qHash(base));
}

TEST(InAppReminders, OneBannerPerCardAndDismissRemovesThemAll) {
  ProviderContainer container;
  auto banners = container.notifier(inAppRemindersProvider);
  using test::reminderCard;
  banners->add({reminderCard({.id = "a"}), reminderCard({.id = "b"})});
  // "b" has a banner from the earlier call, so this entry is dropped along with its new title, and
  // "c" goes to the end.
  banners->add({reminderCard({.id = "b", .title = "Ander"}), reminderCard({.id = "c"})});
  QStringList ids;
  for (const UpcomingCard& entry : container.read(inAppRemindersProvider)) ids << entry.card().id();
  EXPECT_EQ(ids, (QStringList{"a", "b", "c"}));
  EXPECT_EQ(container.read(inAppRemindersProvider)[1].card().title(), "Tandarts");

  // Entries of one call are taken as they come, so a card may have two; dismiss removes both.
  banners->add({reminderCard({.id = "d"}), reminderCard({.id = "d"})});
  banners->dismiss(QStringLiteral("d"));
  banners->dismiss(QStringLiteral("a"));
  ids.clear();
  for (const UpcomingCard& entry : container.read(inAppRemindersProvider)) ids << entry.card().id();
  EXPECT_EQ(ids, (QStringList{"b", "c"}));
}

}  // namespace
}  // namespace quorvel
