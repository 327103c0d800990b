/*
 * Covers the focus session in two layers: the value itself, with its time sums and JSON, and the
 * holder that keeps it in the preference store across a restart. A session is a sum of finished
 * stretches plus an optional start of the running one; pause() moves the running stretch into the
 * sum and resume() opens a new one. Moments are passed in, not read from a clock, which lets the
 * tests name exact milliseconds.
 */
#include "app/models/focus_session.h"
#include "app/state/focus_session_provider.h"
#include "platform/memory_preference_store.h"
#include "tests/state/preference_scope.h"
#include "tests/support/await.h"

#include <gtest/gtest.h>

#include <limits>

using namespace std::chrono_literals;

namespace quorvel {
namespace {

const QDateTime t0(QDate(2025, 3, 7), QTime(9, 0));

TEST(FocusSession, CountsRunningTimeOnly) {
  const FocusSession started = FocusSession::start(QStringLiteral("c1"), t0);
  EXPECT_EQ(started.startedAt(), t0);
  EXPECT_EQ(started.runningSince(), t0);
  EXPECT_EQ(started.accumulatedMs(), 0);

  // Pausing adds the stretch since runningSince to the sum: 0 + 90,400 ms. From then on elapsed()
  // gives that sum, even for a moment an hour after the start, and a second pause changes nothing.
  const FocusSession paused = started.pause(t0.addMSecs(90'400));
  EXPECT_EQ(paused.accumulatedMs(), 90'400);
  EXPECT_FALSE(paused.isRunning());
  EXPECT_EQ(paused.elapsed(t0.addSecs(3600)), 90'400ms);
  EXPECT_EQ(paused.pause(t0.addSecs(200)), paused);

  const FocusSession resumed = paused.resume(t0.addSecs(100));
  // The old sum plus the 10 seconds since the resume: 90,400 + 10,000 ms. The pause from 90.4 to
  // 100 seconds is not counted.
  EXPECT_EQ(resumed.elapsed(t0.addSecs(110)), 100'400ms);
  EXPECT_EQ(resumed.resume(t0.addSecs(105)), resumed);
  EXPECT_EQ(resumed.elapsed(t0.addSecs(50)), 90'400ms);  // a clock that went back adds nothing
  EXPECT_EQ(resumed.startedAt(), t0);
}

// A session made in memory with a count near the limit: adding the running stretch stays at the
// largest count instead of overflowing.
TEST(FocusSession, RunningTimeNeverOverflows) {
  constexpr qint64 largest = std::numeric_limits<qint64>::max();
  // Room for 1000 ms is left. An hour does not fit and stops at the limit; 400 ms does fit and
  // leaves 600.
  const FocusSession running({QStringLiteral("c1"), t0, largest - 1000, t0});
  EXPECT_EQ(running.elapsed(t0.addSecs(3600)), std::chrono::milliseconds(largest));
  EXPECT_EQ(running.elapsed(t0.addMSecs(400)), std::chrono::milliseconds(largest - 600));
  EXPECT_EQ(running.pause(t0.addSecs(3600)).accumulatedMs(), largest);
}

TEST(FocusSession, StoresItsFieldsInOrder) {
  const FocusSession running(
      {QStringLiteral("c1"), QDateTime::fromMSecsSinceEpoch(1000), 250, QDateTime::fromMSecsSinceEpoch(2000)});
  EXPECT_EQ(running.toJson().dump(), R"({"cardId":"c1","startedAt":1000,"accumulatedMs":250,"runningSince":2000})");
  // The sum becomes 250 + (2500 - 2000) = 750, and a paused session writes runningSince as null
  // instead of leaving the key out.
  EXPECT_EQ(running.pause(QDateTime::fromMSecsSinceEpoch(2500)).toJson().dump(),
            R"({"cardId":"c1","startedAt":1000,"accumulatedMs":750,"runningSince":null})");
  EXPECT_EQ(FocusSession::fromJson(nlohmann::json::parse(running.toJson().dump())), running);
}

struct StoredCase {
  const char* name;
  const char* json;
  bool restores;
};

class FocusSessionReading : public ::testing::TestWithParam<StoredCase> {};

TEST_P(FocusSessionReading, RestoresOnlyAValidSession) {
  // The cases are all well-formed JSON, so the verdict is that of fromJson(), which answers with
  // an empty optional.
  const auto session = FocusSession::fromJson(nlohmann::json::parse(GetParam().json));
  EXPECT_EQ(session.has_value(), GetParam().restores);
  // The text of the case tells what to expect: a restored session runs when its JSON has
  // runningSince 5, and is paused when the key is null or absent.
  if (session)
    EXPECT_EQ(session->runningSince().has_value(),
              std::string(GetParam().json).find("\"runningSince\":5") != std::string::npos);
}

// The largest sum accepted is 8640000000000000 and one more is refused, which keeps a restored sum
// far below the limit of a qint64. Numbers must be written as integers: 1.0 is refused although it
// is whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, FocusSessionReading,
    ::testing::Values(
        StoredCase{"running", R"({"cardId":"c","startedAt":1,"accumulatedMs":0,"runningSince":5})", true},
        StoredCase{"paused", R"({"cardId":"c","startedAt":1,"accumulatedMs":7,"runningSince":null})", true},
        StoredCase{"noRunningKey", R"({"cardId":"c","startedAt":1,"accumulatedMs":7})", true},
        StoredCase{"negativeTime", R"({"cardId":"c","startedAt":1,"accumulatedMs":-5,"runningSince":null})", false},
        StoredCase{"runningAsText", R"({"cardId":"c","startedAt":1,"accumulatedMs":0,"runningSince":"5"})", false},
        StoredCase{"noCard", R"({"startedAt":1,"accumulatedMs":0,"runningSince":null})", false},
        StoredCase{"cardAsNumber", R"({"cardId":3,"startedAt":1,"accumulatedMs":0})", false},
        StoredCase{"startAsReal", R"({"cardId":"c","startedAt":1.0,"accumulatedMs":0})", false},
        StoredCase{"timeAsReal", R"({"cardId":"c","startedAt":1,"accumulatedMs":2.0})", false},
        StoredCase{"longestTime", R"({"cardId":"c","startedAt":1,"accumulatedMs":8640000000000000})", true},
        StoredCase{"timeBeyondAnyDuration",
                   R"({"cardId":"c","startedAt":1,"accumulatedMs":8640000000000001,"runningSince":5})", false},
        StoredCase{"timeNearTheLimit",
                   R"({"cardId":"c","startedAt":1,"accumulatedMs":9223372036854775000,"runningSince":5})", false},
        StoredCase{"startOutOfRange", R"({"cardId":"c","startedAt":9000000000000000000,"accumulatedMs":0})", false},
        StoredCase{"list", R"([{"cardId":"c","startedAt":1,"accumulatedMs":0}])", false},
        StoredCase{"text", R"("c")", false}),
    [](const auto& info) { return std::string(info.param.name); });

class FocusSessionHolderTest : public ::testing::Test {
protected:
  // Looked up on each call, so that after a restart it gives the holder of the scope's present
  // container.
  std::shared_ptr<FocusSessionNotifier> focus() { return scope.container->notifier(focusSessionProvider); }
  test::PreferenceScope scope;
};

TEST_F(FocusSessionHolderTest, SurvivesARestartAndClears) {
  EXPECT_EQ(scope.container->read(focusSessionProvider), std::nullopt);
  test::await(focus()->loaded());
  test::await(focus()->start(QStringLiteral("c1"), t0));
  test::await(focus()->pause(t0.addSecs(60)));
  scope.restart();
  test::await(focus()->loaded());
  const auto restored = scope.container->read(focusSessionProvider);
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->cardId(), QStringLiteral("c1"));
  EXPECT_EQ(restored->accumulatedMs(), 60'000);
  EXPECT_FALSE(restored->isRunning());

  test::await(focus()->resume(t0.addSecs(120)));
  scope.restart();
  // The first read after the restart already gives the session, without awaiting loaded().
  EXPECT_EQ(scope.container->read(focusSessionProvider)->runningSince(), t0.addSecs(120));

  test::await(focus()->clear());
  EXPECT_EQ(scope.container->read(focusSessionProvider), std::nullopt);
  EXPECT_EQ(scope.store().getString(QStringLiteral("focus_session")), std::nullopt);
  EXPECT_FALSE(scope.fileText().contains("focus_session"));
}

TEST_F(FocusSessionHolderTest, PauseAndResumeWithoutASessionDoNothing) {
  // Both calls complete without a session, and neither leaves anything in the store.
  test::await(focus()->pause(t0));
  test::await(focus()->resume(t0));
  EXPECT_EQ(scope.container->read(focusSessionProvider), std::nullopt);
  EXPECT_EQ(scope.store().getString(QStringLiteral("focus_session")), std::nullopt);
}

TEST_F(FocusSessionHolderTest, TextThatIsNoJsonRestoresNoSession) {
  // The text cannot be parsed; the holder has to turn that into no session, as an exception would
  // reach whoever reads the provider.
  scope.store().setString(QStringLiteral("focus_session"), QStringLiteral("{kapot"));
  EXPECT_NO_THROW(EXPECT_EQ(scope.container->read(focusSessionProvider), std::nullopt));
}

TEST(FocusSessionHolder, IgnoresAFailingStore) {
  auto store = std::make_shared<MemoryPreferenceStore>();
  // Loading and saving both fail here: the read gives no session, start() still completes and the
  // new session lives in memory, while the store stays without the key.
  store->failReads = true;
  store->failWrites = true;
  ProviderContainer container;
  container.overrideWith(preferenceStoreProvider, [store](Ref&) -> std::shared_ptr<PreferenceStore> { return store; });
  EXPECT_EQ(container.read(focusSessionProvider), std::nullopt);
  EXPECT_NO_THROW(test::await(container.notifier(focusSessionProvider)->start(QStringLiteral("c1"), t0)));
  EXPECT_EQ(container.read(focusSessionProvider)->cardId(), QStringLiteral("c1"));
  EXPECT_FALSE(store->contains(QStringLiteral("focus_session")));
}

}  // namespace
}  // namespace quorvel
