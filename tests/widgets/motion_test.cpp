#include <gtest/gtest.h>

#include <QDateTime>

#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/motion/ticker.h"
#include "app/widgets/motion/tween.h"
#include "tests/support/manual_animation_clock.h"
#include "tests/support/manual_timers.h"
#include "tests/theme/fake_appearance.h"
#include "tests/widgets/kit_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::KitTest;

class TweenTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    motion::setDurationScale(1.0);
    owner = new QWidget(&window);
    tween = new Tween(owner);
    QObject::connect(tween, &Tween::finished, tween, [this] { ++finishes; });
    showWindow();
  }

  test::ManualAnimationClock clock;
  QWidget* owner = nullptr;
  Tween* tween = nullptr;
  int finishes = 0;
};

TEST_F(TweenTest, UnderReducedMotionARunEndsAtOnceAndARepeatStandsStill) {
  test::FakeAppearance appearance;
  ThemeManager theme(&appearance);
  tween->to(1.0, 200ms, motion::easeOut());
  clock.advanceBy(50ms);
  EXPECT_TRUE(tween->isRunning());
  EXPECT_LT(tween->value(), 1.0);

  appearance.setAnimations(false);
  tween->to(0.0, 200ms, motion::easeOut());
  EXPECT_FALSE(tween->isRunning());
  EXPECT_EQ(tween->value(), 0.0);
  EXPECT_EQ(finishes, 1);
  tween->repeat(1000ms);
  clock.advanceBy(300ms);
  EXPECT_FALSE(tween->isRunning());
  EXPECT_EQ(tween->value(), 0.0);

  appearance.setAnimations(true);
  tween->to(1.0, 200ms, motion::easeOut());
  EXPECT_TRUE(tween->isRunning());
}

TEST_F(TweenTest, AWindowDestroyedMidRunTellsNoListener) {
  auto* host = new QWidget;
  auto* inside = new QWidget(host);
  auto* running = new Tween(inside);
  QObject listener;
  int heard = 0;
  QObject::connect(running, &Tween::finished, &listener, [&heard] { ++heard; });
  host->show();
  running->to(1.0, 200ms, motion::easeOut());
  clock.advanceBy(50ms);
  ASSERT_TRUE(running->isRunning());
  delete host;  // hides its children on the way out, while their listeners may be half gone
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(heard, 0);
}

TEST_F(TweenTest, AHiddenOwnerEndsARunAtOnceAndPausesARepeatUntilShown) {
  tween->to(1.0, 200ms, motion::easeOut());
  clock.advanceBy(50ms);
  ASSERT_TRUE(tween->isRunning());
  window.hide();  // the owner's window: the owner is hidden with it
  EXPECT_FALSE(tween->isRunning());
  EXPECT_EQ(tween->value(), 1.0);
  EXPECT_EQ(finishes, 0);  // told a turn later, outside whatever hid the window
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(finishes, 1);
  // Started while hidden: the end at once.
  tween->to(0.25, 200ms, motion::easeOut());
  EXPECT_FALSE(tween->isRunning());
  EXPECT_EQ(tween->value(), 0.25);

  // Hidden by itself and shown right after, as a bar that slides in: it runs from the show on.
  tween->set(0.0);
  window.show();
  owner->hide();
  tween->run(0.0, 1.0, 200ms, motion::linear());
  EXPECT_EQ(tween->value(), 0.0);
  owner->show();
  clock.advanceBy(100ms);
  EXPECT_NEAR(tween->value(), 0.5, 0.1);
  tween->set(0.0);
  tween->repeat(1000ms);
  clock.advanceBy(250ms);
  const double phase = tween->value();
  EXPECT_GT(phase, 0.1);
  owner->hide();
  EXPECT_FALSE(tween->isRunning());
  clock.advanceBy(400ms);
  EXPECT_EQ(tween->value(), phase);
  owner->show();
  EXPECT_TRUE(tween->isRunning());
  clock.advanceBy(100ms);
  EXPECT_NEAR(tween->value(), phase + 0.1, 0.03);
}

// The focus clock's face: the shown seconds come from the start and the clock.
class TickerTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    owner = new QWidget(&window);
    ticker = new Ticker(
        owner, timers, [this] { return now; }, 1s);
    QObject::connect(ticker, &Ticker::ticked, ticker,
                     [this] { shown.push_back(int(ticker->elapsed().count() / 1000)); });
    showWindow();
  }
  // Time passes for the clock and the timers together; `late` delays the timers behind the clock.
  void pass(std::chrono::milliseconds step, std::chrono::milliseconds late = 0ms) {
    now = now.addMSecs(step.count() + late.count());
    timers.advance(step);
  }

  QDateTime start = QDateTime(QDate(2026, 3, 23), QTime(10, 7, 0, 400));
  QDateTime now = start;
  test::ManualTimers timers;
  QWidget* owner = nullptr;
  Ticker* ticker = nullptr;
  std::vector<int> shown;
};

TEST_F(TickerTest, TicksOnTheSecondsFromTheStartAndReadsTheTimeFromTheClock) {
  ticker->start(start.addMSecs(-2500));  // a session that began two and a half seconds ago
  EXPECT_EQ(shown, (std::vector<int>{2}));
  pass(400ms);
  EXPECT_EQ(shown, (std::vector<int>{2}));
  pass(100ms);
  EXPECT_EQ(shown, (std::vector<int>{2, 3}));
  // Timers that come late show the clock's time, not one more tick.
  pass(1000ms, 1700ms);
  EXPECT_EQ(shown.back(), 5);
  EXPECT_EQ(timers.running(), 1);
  ticker->stop();
  EXPECT_EQ(timers.running(), 0);
}

TEST_F(TickerTest, StopsWhileHiddenAndShowsTheRightTimeWhenShownAgain) {
  ticker->start(start);
  pass(3000ms);
  EXPECT_EQ(shown.back(), 3);
  owner->hide();
  EXPECT_FALSE(ticker->isRunning());
  EXPECT_EQ(timers.running(), 0);
  const std::size_t ticks = shown.size();
  pass(60s);
  EXPECT_EQ(shown.size(), ticks);

  owner->show();
  EXPECT_TRUE(ticker->isRunning());
  EXPECT_EQ(shown.back(), 63);
  pass(1000ms);
  EXPECT_EQ(shown.back(), 64);

  // Started while its page is hidden, it waits for the page.
  window.hide();
  ticker->start(now);
  EXPECT_EQ(timers.running(), 0);
  pass(5s);
  window.show();
  EXPECT_EQ(shown.back(), 5);
}

}  // namespace
}  // namespace quorvel
