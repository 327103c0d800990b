/*
 * Follows reminders from the list of upcoming cards to desktop notifications, in-app banners and
 * the keys kept in the preference store. After sign-in, a test delivers a list; reminders that are
 * due and whose key is not yet recorded get a banner and a notification, and their keys are
 * recorded so that the next list does not repeat them. The clock, the timers and the notification
 * service are under the test's control, so calls can be held at a gate, refused or made to fail.
 * The last tests cover the digest controller, which sets up the same reminder service after a
 * short quiet period.
 */
#include "app/state/availability_provider.h"
#include "tests/state/reminder_fixture.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::at;
using test::reminderCard;
using test::ReminderTest;

// Starts at 14:00 today, reminded 8 minutes before at the default start lead of 10.
UpcomingCard soon(const QString& id = QStringLiteral("c1"), const QString& title = QStringLiteral("Tandarts")) {
  return reminderCard({.id = id, .title = title, .start = at(2025, 3, 12, 14, 0)});
}

TEST_F(ReminderTest, ShowsADueReminderOnceAsNotificationAndBanner) {
  signIn();
  arrive({soon()});
  ASSERT_EQ(notifications->shown.size(), 1u);
  EXPECT_EQ(notifications->shown[0].title, "Tandarts");
  EXPECT_EQ(notifications->shown[0].body, QStringLiteral("Begint over 10 min · Werk · Doen"));
  // The key contains the lead in effect, here the 10 minutes from the settings, so the expected
  // key is made from a copy of the card with that lead filled in. The notification's id is derived
  // from the key.
  const QString key = reminderKey(soon().card().copyWith({.remindMinutesBefore = 10}));
  EXPECT_EQ(notifications->shown[0].id, reminderNotificationId(key));
  EXPECT_EQ(notifications->identity.appName, "Quorvel");
  EXPECT_EQ(notifications->identity.appId, "com.halberin.quorvel");
  ASSERT_EQ(banners().size(), 1);
  EXPECT_EQ(banners()[0].card().id(), "c1");
  EXPECT_EQ(fired(), QStringList{key});
  // The list has to be present and empty; a missing key would not compare equal.
  EXPECT_EQ(store->getStringList(QStringLiteral("reminders_scheduled")), QStringList());

  // At 13:53 the reminder is still due, so it is the recorded key that holds it back.
  now = now.addSecs(60);
  arrive({soon()});
  EXPECT_EQ(notifications->shown.size(), 1u);
  EXPECT_EQ(banners().size(), 1);
}

TEST_F(ReminderTest, AStoredKeyIsNotShownAgainAfterARestart) {
  const QString key = reminderKey(soon().card().copyWith({.remindMinutesBefore = 10}));
  signIn();
  // Stored before the list arrives, as if an earlier run had already shown this card and one that
  // has since gone.
  store->setStringList(QStringLiteral("reminders_fired"), {key, QStringLiteral("gone|1|10")});
  arrive({soon()});
  EXPECT_TRUE(notifications->shown.empty());
  EXPECT_TRUE(banners().isEmpty());
  // The key of a card no longer in the list is pruned; the live one stays.
  EXPECT_EQ(fired(), QStringList{key});
}

TEST_F(ReminderTest, ACardThatLeavesAndComesBackIsShownAgain) {
  signIn();
  arrive({soon()});
  // A list without the card prunes its key, which is what lets the card be shown again later.
  arrive({});
  EXPECT_TRUE(fired().isEmpty());
  // The banner outlives the card's absence. Dismissing it makes the count of 1 below stand for a
  // new banner and not the old one.
  container.notifier(inAppRemindersProvider)->dismiss(QStringLiteral("c1"));
  arrive({soon()});
  EXPECT_EQ(notifications->shown.size(), 2u);
  EXPECT_EQ(banners().size(), 1);
}

TEST_F(ReminderTest, AChangedStartLeadReplansThePresentList) {
  signIn();
  // The list is set just once, so the second notification comes from the change of settings alone.
  container.notifier(upcomingCardsProvider)->setData({soon()});
  drain();
  ASSERT_EQ(notifications->shown.size(), 1u);
  // 14:00 minus 15 minutes lies within the last day: a new key, so it is shown again.
  test::await(container.notifier(notificationPrefsProvider)
                  ->update(container.read(notificationPrefsProvider).copyWith({.startLead = 15})));
  drain();
  ASSERT_EQ(notifications->shown.size(), 2u);
  // The lead is longer than the 8 minutes left, so the text names the start, not the lead.
  EXPECT_EQ(notifications->shown[1].body, QStringLiteral("Begint om 14:00 · Werk · Doen"));
  // A lead of 5 is not due yet; off gives the card no reminder at all.
  test::await(container.notifier(notificationPrefsProvider)
                  ->update(container.read(notificationPrefsProvider).copyWith({.startLead = 5})));
  test::await(container.notifier(notificationPrefsProvider)
                  ->update(container.read(notificationPrefsProvider).copyWith({.clearStartLead = true})));
  // It is 13:52, so a lead of 5 would fall due at 13:55. After the switch to off the card has no
  // reminder, and its earlier keys are pruned.
  drain();
  EXPECT_EQ(notifications->shown.size(), 2u);
  EXPECT_TRUE(fired().isEmpty());
}

// Banners do not wait on the desktop's service: a due reminder gets its banner at once, and the
// notifications of one batch go out side by side. A later batch, while they are still out, finds
// their keys recorded and shows only its own.
TEST_F(ReminderTest, BannersComeAtOnceAndNotificationsGoOutSideBySide) {
  signIn();
  // Every show started from here on waits at this gate: it counts in `waitingShows` and reaches
  // `shown` once the gate opens.
  notifications->showGate = SharedResult<void>();
  container.notifier(upcomingCardsProvider)->setData({soon(), soon("c2", "Kapper"), soon("c3", "Bakker")});
  // One pass of the event loop has to be enough for banners and keys, as nothing here waits for
  // the service.
  QCoreApplication::processEvents();
  EXPECT_EQ(banners().size(), 3);
  EXPECT_EQ(fired().size(), 3);
  test::waitUntil([&] { return notifications->waitingShows == 3; });
  EXPECT_TRUE(notifications->shown.empty());

  container.notifier(upcomingCardsProvider)
      ->setData({soon(), soon("c2", "Kapper"), soon("c3", "Bakker"), soon("c4", "Slager")});
  QCoreApplication::processEvents();
  EXPECT_EQ(banners().size(), 4);
  // Three shows were waiting and the new batch adds one. Had the keys been recorded only after
  // showing, the first three would go out again and make seven.
  test::waitUntil([&] { return notifications->waitingShows == 4; });
  notifications->showGate->setValue();
  drain();
  test::waitUntil([&] { return notifications->shown.size() == 4u; });
  EXPECT_EQ(notifications->titles(), (QStringList{"Tandarts", "Kapper", "Bakker", "Slager"}));
}

// A set-up of the service that hangs holds back no banner either.
TEST_F(ReminderTest, ASetUpThatHangsHoldsBackNoBanner) {
  // Set before sign-in, so that the first set-up finds the gate closed whenever it starts.
  notifications->initGate = SharedResult<void>();
  signIn();
  container.notifier(upcomingCardsProvider)->setData({soon()});
  QCoreApplication::processEvents();
  EXPECT_EQ(banners().size(), 1);
  EXPECT_TRUE(notifications->shown.empty());
  // The held reminder is not lost: its notification goes out when the set-up completes.
  notifications->initGate->setValue();
  test::waitUntil([&] { return notifications->shown.size() == 1u; });
}

TEST_F(ReminderTest, ARefusedNotificationDoesNotStopTheOthers) {
  signIn();
  notifications->refused = {QStringLiteral("Tandarts")};
  arrive({soon(), soon("c2", "Kapper")});
  EXPECT_EQ(notifications->titles(), QStringList{"Kapper"});
  // Both fell due: both are recorded and both get a banner.
  EXPECT_EQ(fired().size(), 2);
  EXPECT_EQ(banners().size(), 2);
  // A refused notification is not tried again, because its key was recorded when it fell due.
  arrive({soon(), soon("c2", "Kapper")});
  EXPECT_EQ(notifications->shown.size(), 1u);
}

TEST_F(ReminderTest, AFailedBatchDoesNotStopTheNext) {
  signIn();
  // The batch fails without recording the card's key; otherwise the next one would pass over the
  // card.
  clockFails = true;
  arrive({soon()});
  EXPECT_TRUE(notifications->shown.empty());
  clockFails = false;
  arrive({soon()});
  EXPECT_EQ(notifications->shown.size(), 1u);
}

TEST_F(ReminderTest, WithoutANotificationServiceBannersStillCome) {
  notifications->failInit = true;
  signIn();
  arrive({soon()});
  arrive({soon(), soon("c2", "Kapper")});
  EXPECT_TRUE(notifications->shown.empty());
  EXPECT_GT(notifications->initCalls, 1);  // tried again at later batches
  EXPECT_EQ(banners().size(), 2);
  // Keys are recorded even though no notification could be shown, since the banners have already
  // told the user.
  EXPECT_EQ(fired().size(), 2);
}

TEST_F(ReminderTest, AServiceMissingAtTheFirstBatchIsSetUpAtALaterOne) {
  notifications->failInit = true;
  signIn();
  arrive({soon()});
  EXPECT_TRUE(notifications->shown.empty());
  EXPECT_FALSE(container.read(reminderServiceProvider)->ready());
  notifications->failInit = false;
  arrive({soon(), soon("c2", "Kapper")});
  EXPECT_TRUE(container.read(reminderServiceProvider)->ready());
  // "Tandarts" fell due while the service was missing and was recorded then, so it gets no late
  // notification now.
  EXPECT_EQ(notifications->titles(), QStringList{"Kapper"});
  const int setUps = notifications->initCalls;
  arrive({soon(), soon("c2", "Kapper"), soon("c3", "Bakker")});
  EXPECT_EQ(notifications->titles(), (QStringList{"Kapper", "Bakker"}));
  EXPECT_EQ(notifications->initCalls, setUps);  // a set-up that worked is kept
}

// The notification carries the card's whole title, however long; the desktop decides how much it shows.
TEST_F(ReminderTest, NamesKeepTheirDirectionAndTheTitleIsWhole) {
  signIn();
  const QString title = QStringLiteral("Bel\nJan ") + QString(500, QLatin1Char('x'));
  arrive({reminderCard({.title = title, .start = at(2025, 3, 12, 14), .boardName = QString::fromUtf8("Werk\u202E")})});
  ASSERT_EQ(notifications->shown.size(), 1u);
  EXPECT_EQ(notifications->shown[0].title, title);
  // The board name contains a right-to-left override, which would also turn the text after it. The
  // isolate pair U+2068 and U+2069 ends its effect before the list name. "Doen" has no such
  // character and stays bare.
  EXPECT_EQ(notifications->shown[0].body, QString::fromUtf8("Begint over 10 min · \u2068Werk\u202E\u2069 · Doen"));
  ASSERT_EQ(banners().size(), 1);
}

TEST_F(ReminderTest, AnUnwritableStoreDoesNotShowAReminderTwice) {
  // With writes failing, the shown keys must also be remembered in memory, or the second list
  // would repeat the reminder.
  store->failWrites = true;
  signIn();
  arrive({soon()});
  arrive({soon()});
  EXPECT_EQ(notifications->shown.size(), 1u);
  store->failWrites = false;
  // Now the store cannot be read either: "Tandarts" is still held back from memory, while the new
  // card is shown.
  store->failReads = true;
  arrive({soon(), soon("c2", "Kapper")});
  EXPECT_EQ(notifications->titles(), (QStringList{"Tandarts", "Kapper"}));
}

TEST_F(ReminderTest, CompletedAndArchivedCardsGetNoReminder) {
  signIn();
  arrive({reminderCard({.id = "done", .start = at(2025, 3, 12, 14), .lead = 5, .completed = true}),
          reminderCard({.id = "gone", .due = at(2025, 3, 12, 14), .lead = 10, .archived = true})});
  EXPECT_TRUE(notifications->shown.empty());
  EXPECT_TRUE(banners().isEmpty());
}

// Passes everything on to a store in memory and counts the writes.
class CountingStore final : public PreferenceStore {
public:
  std::optional<QString> getString(const QString& key) override { return inner.getString(key); }
  std::optional<QStringList> getStringList(const QString& key) override { return inner.getStringList(key); }
  std::optional<qint64> getInt(const QString& key) override { return inner.getInt(key); }
  std::optional<bool> getBool(const QString& key) override { return inner.getBool(key); }
  void setString(const QString& key, const QString& value) override {
    // Counts every call, even one that stores the value already there, so needless rewrites show
    // up.
    ++writes;
    inner.setString(key, value);
  }
  void setStringList(const QString& key, const QStringList& value) override {
    ++writes;
    inner.setStringList(key, value);
  }
  void setInt(const QString& key, qint64 value) override {
    ++writes;
    inner.setInt(key, value);
  }
  void setBool(const QString& key, bool value) override {
    ++writes;
    inner.setBool(key, value);
  }
  void remove(const QString& key) override {
    ++writes;
    inner.remove(key);
  }

  MemoryPreferenceStore inner;
  int writes = 0;
};

// Every minute brings the list back: the file is written only when the keys change.
TEST_F(ReminderTest, AListThatChangesNothingWritesNothing) {
  const auto counting = std::make_shared<CountingStore>();
  // Replaces the fixture's own store before sign-in, so the checks below look at `inner` and not
  // at `store`.
  container.overrideWith(preferenceStoreProvider, [counting](Ref&) { return counting; });
  signIn();
  arrive({soon()});
  const QString key = reminderKey(soon().card().copyWith({.remindMinutesBefore = 10}));
  EXPECT_EQ(counting->inner.getStringList(QStringLiteral("reminders_fired")), QStringList{key});
  EXPECT_EQ(counting->inner.getStringList(QStringLiteral("reminders_scheduled")), QStringList());
  // Taken after the first batch, whose writes are expected; the three lists that follow must add
  // none.
  const int writes = counting->writes;
  for (int minute = 0; minute < 3; ++minute) {
    now = now.addSecs(60);
    arrive({soon()});
  }
  EXPECT_EQ(counting->writes, writes);
  // Pruning the last key changes the list, so this batch does write.
  arrive({});
  EXPECT_GT(counting->writes, writes);
  EXPECT_EQ(counting->inner.getStringList(QStringLiteral("reminders_fired")), QStringList());
}

TEST_F(ReminderTest, RefreshesEveryMinuteAndStopsWhenSignedOut) {
  signIn();
  EXPECT_EQ(requestsTo("/api/cards/upcoming"), 1u);
  // 59 seconds and then one more put the refresh at exactly one minute.
  timers.advance(59s);
  EXPECT_EQ(requestsTo("/api/cards/upcoming"), 1u);
  timers.advance(1s);
  // The timer fires during the advance, but its request reaches the server on its own time and has
  // to be waited for.
  test::waitUntil([&] { return requestsTo("/api/cards/upcoming") == 2; });
  signOut();
  // Lets the container drop the controller, which nothing observes after sign-out. A timer left
  // running would add two requests in the 120 seconds below.
  turn();
  EXPECT_FALSE(container.contains(reminderControllerProvider));
  timers.advance(120s);
  turn();
  EXPECT_EQ(requestsTo("/api/cards/upcoming"), 2u);
}

TEST_F(ReminderTest, TwoFirstCallsShareOneSetUp) {
  notifications->initGate = SharedResult<void>();
  auto service = container.read(reminderServiceProvider);
  bool first = false;
  bool second = false;
  // The service and the flag are parameters, not captures, because a coroutine keeps its
  // parameters in its own frame.
  auto a = [](std::shared_ptr<ReminderService> s, bool* done) -> QCoro::Task<void> {
    co_await s->init();
    *done = true;
  };
  auto taskA = a(service, &first);
  auto taskB = a(service, &second);
  // QCoro tasks run at once up to their first suspension, so both calls are already waiting here
  // and share one set-up.
  EXPECT_EQ(notifications->initCalls, 1);
  EXPECT_FALSE(first || second);
  notifications->initGate->setValue();
  test::await(std::move(taskA));
  test::await(std::move(taskB));
  EXPECT_TRUE(first && second);
  EXPECT_TRUE(service->ready());
  EXPECT_EQ(notifications->initCalls, 1);
}

TEST_F(ReminderTest, ShowDoesNothingBeforeTheSetUp) {
  auto service = container.read(reminderServiceProvider);
  // The card is due, but `init` has not been called, so `show` returns without passing anything to
  // the service.
  test::await(service->show(soon(), now));
  EXPECT_TRUE(notifications->shown.empty());
}

class DigestTest : public ReminderTest {
protected:
  // Observes the digest controller and lets the loads it starts finish, so no request is still
  // being answered when the test ends.
  void observe() {
    _digest = container.listen(digestControllerProvider, [](const auto&) {});
    test::waitUntil([&] {
      return !container.read(availabilityProvider).isLoading() && !container.read(upcomingCardsProvider).isLoading();
    });
  }
  // Keeps the digest controller observed; closing it is how a test ends that.
  Subscription _digest;
};

TEST_F(DigestTest, SetsUpTheServiceOnceAfterTheLastTriggerOfABurst) {
  observe();
  // The list set after 300 ms starts the wait of 400 ms again. The set-up therefore comes at 700
  // ms, not at 400, and the checks stand at 699 and 700.
  timers.advance(300ms);
  container.notifier(upcomingCardsProvider)->setData({});
  timers.advance(399ms);
  EXPECT_EQ(notifications->initCalls, 0);
  timers.advance(1ms);
  EXPECT_EQ(notifications->initCalls, 1);
  turn();
  EXPECT_TRUE(container.read(reminderServiceProvider)->ready());
}

TEST_F(DigestTest, StopsWhenNoLongerObserved) {
  observe();
  _digest.close();
  // The turn drops the controller together with its pending wait, so a full second, well past the
  // 400 ms, starts nothing.
  turn();
  timers.advance(1s);
  EXPECT_EQ(notifications->initCalls, 0);
}

TEST_F(DigestTest, SharesTheSetUpWithTheReminderBatches) {
  notifications->initGate = SharedResult<void>();
  observe();
  // The digest's wait ends here and its set-up stops at the gate. The reminder batch that follows
  // joins this set-up and shows its card once the gate opens.
  timers.advance(400ms);
  _controller = container.listen(reminderControllerProvider, [](const auto&) {});
  container.notifier(upcomingCardsProvider)->setData({soon()});
  QCoreApplication::processEvents();
  EXPECT_EQ(notifications->initCalls, 1);
  notifications->initGate->setValue();
  drain();
  EXPECT_EQ(notifications->shown.size(), 1u);
  EXPECT_EQ(notifications->initCalls, 1);
}

}  // namespace
}  // namespace quorvel
