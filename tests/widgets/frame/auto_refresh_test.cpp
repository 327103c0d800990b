/*
 * Checks when a screen's periodic refresh runs and when it holds back. The fixture puts a screen
 * on a Navigator, wrap() ties an AutoRefresh to that screen, and a Refresh counts how often its
 * action was started. The tests then move a hand-driven clock, change the app's lifecycle state or
 * cover the screen, and compare the count after each step. A last test, without the fixture, reads
 * the starting values of the interval and drag providers.
 */
#include "app/widgets/frame/auto_refresh.h"
#include "app/state/auto_refresh_providers.h"
#include "app/theme/motion.h"
#include "app/widgets/frame/navigator.h"
#include "platform/detach.h"
#include "platform/provider_container.h"
#include "platform/shared_result.h"
#include "tests/support/manual_timers.h"
#include "tests/support/widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// A screen's refresh action: counts its runs; each run waits for its gate when `hold` is set.
struct Refresh {
  int runs = 0;
  bool hold = false;
  bool fail = false;
  std::vector<SharedResult<void>> gates;

  // The closure keeps a plain pointer to this Refresh, which must therefore stay in place while
  // ticks can come. `fail` and `hold` are read anew at each run, so a test may set them after
  // wrap(); `fail` wins, as it throws before a gate is made. After the wait nothing captured is
  // touched, so a run may resume when the closure is already gone.
  std::function<QCoro::Task<void>()> action() {
    return [this]() -> QCoro::Task<void> {
      ++runs;
      if (fail) throw std::runtime_error("geen verbinding");
      if (hold) {
        SharedResult<void> gate;
        gates.push_back(gate);
        co_await gate;
      }
    };
  }
  // Setting a gate resumes the run that awaits it before this returns, so a test can check
  // isBusy() on the next line.
  void release() {
    for (auto& gate : gates) gate.setValue();
    gates.clear();
  }
};

class AutoRefreshTest : public ::testing::Test {
protected:
  void SetUp() override {
    // With no animation time a page change is complete at once, and visibility can be checked
    // straight after a push or pop.
    motion::setDurationScale(0);
    window = std::make_unique<QWidget>();
    window->resize(400, 300);
    navigator = new Navigator(window.get());
    navigator->setGeometry(window->rect());
    screen = new QWidget;
    detach(navigator->pushPage(new QWidget));
    detach(navigator->pushPage(screen));
    window->show();
  }
  // A run still held ends with the test, not later.
  void TearDown() override { refresh.release(); }

  // The result is never deleted by the tests: it goes with `screen`, which is why deleting the
  // screen also ends its timer.
  AutoRefresh* wrap(
      std::chrono::milliseconds interval, bool onlyWhenRouteCurrent = false,
      std::function<bool()> canRefresh = [] { return true; }) {
    return new AutoRefresh(screen,
                           {.interval = interval,
                            .onRefresh = refresh.action(),
                            .canRefresh = std::move(canRefresh),
                            .onlyWhenRouteCurrent = onlyWhenRouteCurrent},
                           lifecycle, timers);
  }

  // Members are destroyed in reverse order, so the clock, the lifecycle and the refresh counter
  // outlive the window and the AutoRefresh inside it that uses them.
  test::ManualTimers timers;
  AppLifecycle lifecycle;
  Refresh refresh;
  std::unique_ptr<QWidget> window;
  Navigator* navigator = nullptr;
  QWidget* screen = nullptr;
};

TEST_F(AutoRefreshTest, RunsEveryIntervalFromOneIntervalAfterItsStart) {
  wrap(15s);
  EXPECT_EQ(refresh.runs, 0);
  timers.advance(14s);
  EXPECT_EQ(refresh.runs, 0);
  timers.advance(1s);
  EXPECT_EQ(refresh.runs, 1);
  // The clock goes from 15s to 45s, passing the ticks at 30s and 45s: 1 + 2 = 3 runs.
  timers.advance(30s);
  EXPECT_EQ(refresh.runs, 3);
}

TEST_F(AutoRefreshTest, TicksWhileARunIsBusyAreDroppedNotQueued) {
  refresh.hold = true;
  auto* wrapper = wrap(15s);
  timers.advance(15s);
  EXPECT_TRUE(wrapper->isBusy());
  // The ticks at 30s, 45s and 60s all meet the held first run. Releasing it makes up for none of
  // them; the next run waits for the tick at 75s.
  timers.advance(45s);
  EXPECT_EQ(refresh.runs, 1);
  refresh.release();
  EXPECT_FALSE(wrapper->isBusy());
  EXPECT_EQ(refresh.runs, 1);
  timers.advance(15s);
  EXPECT_EQ(refresh.runs, 2);
}

TEST_F(AutoRefreshTest, AFailedRunIsSwallowedAndTheNextOneRuns) {
  refresh.fail = true;
  auto* wrapper = wrap(15s);
  timers.advance(15s);
  EXPECT_FALSE(wrapper->isBusy());
  // `fail` is still set, so this run throws too; the count of 2 shows that the first exception did
  // not stop the timer.
  timers.advance(15s);
  EXPECT_EQ(refresh.runs, 2);
}

TEST_F(AutoRefreshTest, ReturningToTheForegroundRunsAtOnceUnlessARunIsBusy) {
  wrap(15s);
  lifecycle.setState(LifecycleState::hidden);
  timers.advance(30s);
  EXPECT_EQ(refresh.runs, 0);
  lifecycle.setState(LifecycleState::resumed);
  EXPECT_EQ(refresh.runs, 1);
  // A window without the keyboard focus is still the foreground.
  lifecycle.setState(LifecycleState::inactive);
  timers.advance(15s);
  EXPECT_EQ(refresh.runs, 2);
  // Going from inactive to resumed also runs at once, although the app never left the foreground,
  // hence 3 without any time passing.
  lifecycle.setState(LifecycleState::resumed);
  EXPECT_EQ(refresh.runs, 3);

  refresh.hold = true;
  timers.advance(15s);
  EXPECT_EQ(refresh.runs, 4);
  // The fourth run is still held here, so this return to the foreground must not start a fifth
  // beside it.
  lifecycle.setState(LifecycleState::paused);
  lifecycle.setState(LifecycleState::resumed);
  EXPECT_EQ(refresh.runs, 4);
  refresh.release();
}

TEST_F(AutoRefreshTest, NoRunWhileAnotherRouteCoversTheScreenWhenAsked) {
  wrap(15s, true);
  detach(navigator->pushPopup(new QWidget));
  timers.advance(30s);
  EXPECT_EQ(refresh.runs, 0);
  navigator->pop();
  EXPECT_EQ(refresh.runs, 0);  // closing the dialog starts nothing by itself
  timers.advance(15s);
  EXPECT_EQ(refresh.runs, 1);

  // Without the flag a covered screen refreshes as usual.
  Refresh other;
  // A second wrapper on the same screen, with its own counter, lets one tick show both behaviours:
  // the flagged one stays at 1 while this one runs.
  new AutoRefresh(screen, {.interval = 15s, .onRefresh = other.action()}, lifecycle, timers);
  detach(navigator->pushPage(new QWidget));
  timers.advance(15s);
  EXPECT_EQ(refresh.runs, 1);
  EXPECT_EQ(other.runs, 1);
}

TEST_F(AutoRefreshTest, ACoveredScreenStopsItsTimerAndStartsItAfreshWhenUncovered) {
  auto* wrapper = wrap(15s, true);
  timers.advance(10s);
  detach(navigator->pushPage(new QWidget));
  ASSERT_FALSE(screen->isVisible());
  EXPECT_FALSE(wrapper->isTicking());
  // No timer may be left running; one that ticked on and merely skipped its runs would fail here.
  EXPECT_EQ(timers.running(), 0);
  timers.advance(60s);
  navigator->pop();
  ASSERT_TRUE(screen->isVisible());
  EXPECT_TRUE(wrapper->isTicking());
  EXPECT_EQ(refresh.runs, 0);  // uncovering starts nothing by itself
  // The 10s that passed before the covering do not count: a kept remainder would give a run after
  // 5s, but a full 15s is needed.
  timers.advance(14s);
  EXPECT_EQ(refresh.runs, 0);
  timers.advance(1s);
  EXPECT_EQ(refresh.runs, 1);

  // Without the flag a covered screen goes on ticking, and refreshing.
  wrapper->setOnlyWhenRouteCurrent(false);
  detach(navigator->pushPage(new QWidget));
  EXPECT_TRUE(wrapper->isTicking());
  timers.advance(15s);
  EXPECT_EQ(refresh.runs, 2);
}

TEST_F(AutoRefreshTest, InTheBackgroundTheTimerStandsStillAndTheReturnRunsAtOnce) {
  auto* wrapper = wrap(15s);
  for (const LifecycleState away : {LifecycleState::hidden, LifecycleState::paused}) {
    SCOPED_TRACE(int(away));
    const int runs = refresh.runs;
    lifecycle.setState(away);
    EXPECT_FALSE(wrapper->isTicking());
    EXPECT_EQ(timers.running(), 0);
    // Three intervals pass while away, yet the return gives one run, not three. Each pass thus
    // adds two runs: one on return and one a full interval later.
    timers.advance(45s);
    lifecycle.setState(LifecycleState::resumed);
    EXPECT_EQ(refresh.runs, runs + 1);
    EXPECT_TRUE(wrapper->isTicking());
    timers.advance(15s);
    EXPECT_EQ(refresh.runs, runs + 2);
  }
  // A window without the keyboard focus is the foreground: it keeps ticking.
  lifecycle.setState(LifecycleState::inactive);
  EXPECT_TRUE(wrapper->isTicking());
}

// The guard is asked again at each tick. The refused tick at 15s is simply lost, and the one at
// 30s runs because `allowed` has changed by then.
TEST_F(AutoRefreshTest, TheGuardDecidesEachRun) {
  bool allowed = false;
  wrap(15s, false, [&] { return allowed; });
  timers.advance(15s);
  EXPECT_EQ(refresh.runs, 0);
  allowed = true;
  timers.advance(15s);
  EXPECT_EQ(refresh.runs, 1);
}

TEST_F(AutoRefreshTest, ANewIntervalRestartsTheTimerAndTheSameOneDoesNot) {
  auto* wrapper = wrap(15s);
  timers.advance(10s);
  // Set at 10s with an unchanged value: the run still comes at 15s, where a restart would have
  // moved it to 25s.
  wrapper->setInterval(15s);
  timers.advance(5s);
  EXPECT_EQ(refresh.runs, 1);
  timers.advance(10s);
  // Set at 25s, halfway to the old tick at 30s: the timer starts over, so the next run falls at 25
  // + 30 = 55s.
  wrapper->setInterval(30s);
  timers.advance(29s);
  EXPECT_EQ(refresh.runs, 1);
  timers.advance(1s);
  EXPECT_EQ(refresh.runs, 2);
}

TEST_F(AutoRefreshTest, ARunStillAwaitedWhenTheScreenGoesFinishesQuietly) {
  refresh.hold = true;
  wrap(15s);
  timers.advance(15s);
  // Takes the wrapper away while its run is suspended. The release below then resumes a coroutine
  // whose starter no longer exists, which must neither crash nor start another run.
  delete screen;
  EXPECT_EQ(timers.running(), 0);
  refresh.release();
  EXPECT_EQ(refresh.runs, 1);
}

TEST(RefreshIntervals, BoardsEveryThirtySecondsABoardEveryFifteenAndNoDragAtStart) {
  // A fresh container holds no overrides, so these reads give the providers' own starting values.
  ProviderContainer container;
  EXPECT_EQ(container.read(boardsRefreshIntervalProvider), 30s);
  EXPECT_EQ(container.read(boardRefreshIntervalProvider), 15s);
  EXPECT_FALSE(container.read(dragActiveProvider));
  container.notifier(dragActiveProvider)->set(true);
  EXPECT_TRUE(container.read(dragActiveProvider));
}

}  // namespace
}  // namespace quorvel
