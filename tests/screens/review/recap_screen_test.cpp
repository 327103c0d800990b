/*
 * Drives the recap story as a page in a real frame, with mouse, keys and a clock the tests move by
 * hand. The fixture pushes a screen built from a made-up week with 5 seconds per slide, so
 * progress after a wait is simply the elapsed time divided by five. Tests then bring the story to
 * a slide, let time pass or send input, and read the index, the progress and the widgets found by
 * key. Mouse input goes to the frame's window, so points on the story are first mapped to the
 * frame.
 */
#include "app/screens/review/recap_screen.h"
#include "app/screens/review/recap_slide_body.h"
#include "app/screens/review/recap_slide_timer.h"
#include "app/services/local_time.h"
#include "app/theme/app_palette.h"
#include "tests/screens/focus/focus_fixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

// Builds a week that starts on Monday 9 March 2026. The focus seconds all go to Tuesday, index 1,
// and each postponed card has a count of 3. With the defaults nothing happened in the week, so a
// test switches on only the slides it needs.
WeekReview recapWeek(std::array<int, 7> done = {}, int focusSeconds = 0, int postponed = 0) {
  WeekReview review;
  review.week = localMidnight(QDate(2026, 3, 9));
  review.doneByDay = done;
  review.focusSecondsByDay[1] = focusSeconds;
  for (int i = 0; i < postponed; ++i)
    review.postponed.push_back(ReviewPostponed({QStringLiteral("p%1").arg(i), QStringLiteral("Zolder %1").arg(i), 3,
                                                QStringLiteral("b1"), QStringLiteral("Thuis")}));
  return review;
}

class RecapScreenTest : public FocusTest {
protected:
  // Must run before the other helpers, which use recap and the frame. The page goes to the
  // navigator and recap stays a plain pointer to it, so it should not be used once the story has
  // closed.
  void play(const WeekReview& review) {
    openFrame();
    recap = new RecapScreen(*context, review, 5s);
    detach(frame->navigator().pushPage(recap));
    waitForIdle();
  }
  // Takes x as a fraction of the story's width, which lets a test aim at a third whatever the
  // frame's size; y is in pixels from the top of the story.
  QPoint at(double xFraction, int y = 100) const {
    return recap->mapTo(frame.get(), QPoint(int(recap->width() * xFraction), y));
  }
  void tap(QPoint point) {
    QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, {}, point);
    waitForIdle();
  }
  // Only moves forward, and an index already reached just waits for idle. The index must belong to
  // an existing slide: a step on the last one does not move, so the loop would not end.
  void goTo(int index) {
    while (recap->index() < index) recap->step(1);
    waitForIdle();
  }

  RecapScreen* recap = nullptr;
};

TEST_F(RecapScreenTest, AWeekOfPostponedCardsTellsThreeSlides) {
  play(recapWeek({}, 0, 2));
  // With no completed cards and no focus time only the intro, the postponed slide and the outro
  // remain, hence segments 0 to 2.
  EXPECT_EQ(recap->slides().size(), 3u);
  EXPECT_TRUE(hasKey(frame.get(), QStringLiteral("recap-segment-2")));
  EXPECT_FALSE(hasKey(frame.get(), QStringLiteral("recap-segment-3")));
  goTo(1);
  EXPECT_FALSE(hasKey(recap->body(), QStringLiteral("recap-number")));
  EXPECT_EQ(byKey<QLabel>(recap->body(), QStringLiteral("recap-item-0"))->text(), QStringLiteral("Zolder 0 · 3×"));
  EXPECT_EQ(byKey<QLabel>(recap->body(), QStringLiteral("recap-item-1"))->text(), QStringLiteral("Zolder 1 · 3×"));
}

TEST_F(RecapScreenTest, TheTimerMovesTheStoryOnAndStopsOnTheLastSlide) {
  play(recapWeek({}, 0, 1));
  EXPECT_EQ(recap->index(), 0);
  advance(2500ms);
  // 2.5 of 5 seconds.
  EXPECT_DOUBLE_EQ(recap->slideProgress(), 0.5);
  advance(2500ms);
  EXPECT_EQ(recap->index(), 1);
  EXPECT_DOUBLE_EQ(recap->slideProgress(), 0.0);
  advance(5s);
  EXPECT_EQ(recap->index(), 2);
  advance(5s);
  advance(10s);
  EXPECT_EQ(recap->index(), 2);
  // Completed tells a finished story from a held or covered one, whose timer also stands still but
  // has time left.
  EXPECT_TRUE(recap->slideTimer().isCompleted());
  EXPECT_FALSE(recap->slideTimer().isTicking());
  // Finished, a back tap plays the slide before again and the story goes on from there.
  tap(at(0.1));
  EXPECT_EQ(recap->index(), 1);
  advance(5s);
  EXPECT_EQ(recap->index(), 2);
}

// One tap, made 2 seconds into the slide. A tap that restarts the timer leaves progress 0.0; the
// forward tap on the outro changes nothing and leaves 2 / 5 = 0.4. The x values 0.3 and 0.34 lie
// on either side of one third.
struct RecapTapCase {
  const char* name;
  int from;
  double x;  // of the width
  int to;
  double progress;  // after the tap, 2 s into the slide
};

class RecapTapTest : public RecapScreenTest, public ::testing::WithParamInterface<RecapTapCase> {};

TEST_P(RecapTapTest, TheLeftThirdGoesBackElsewhereForward) {
  const RecapTapCase& c = GetParam();
  play(recapWeek({}, 0, 1));
  // The move comes before the wait because a step restarts the timer; the 2 seconds then all count
  // for the slide under test.
  goTo(c.from);
  advance(2s);
  tap(at(c.x));
  EXPECT_EQ(recap->index(), c.to);
  EXPECT_DOUBLE_EQ(recap->slideProgress(), c.progress);
}

INSTANTIATE_TEST_SUITE_P(Thirds, RecapTapTest,
                         ::testing::Values(RecapTapCase{"BackOnTheIntroReplaysIt", 0, 0.2, 0, 0.0},
                                           RecapTapCase{"ForwardFromTheIntro", 0, 0.34, 1, 0.0},
                                           RecapTapCase{"BackFromTheMiddle", 1, 0.3, 0, 0.0},
                                           RecapTapCase{"ForwardOnTheOutroDoesNothing", 2, 0.9, 2, 0.4},
                                           RecapTapCase{"BackFromTheOutro", 2, 0.1, 1, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecapScreenTest, TapsOnTheTextOfASlideStillNavigate) {
  play(recapWeek({}, 0, 1));
  goTo(1);
  QWidget* line = byKey(recap->body(), QStringLiteral("recap-item-0"));
  // Four pixels inside the line's left edge falls in the left third of the story, so a tap that
  // gets through the text goes back to slide 0.
  const QPoint onLine = line->mapTo(frame.get(), QPoint(4, line->height() / 2));
  tap(onLine);
  EXPECT_EQ(recap->index(), 0);
}

// The last slide's body takes the pointer: its texts keep their taps and presses, the room beside
// them still steps the story.
TEST_F(RecapScreenTest, OnTheLastSlideItsTextsKeepTheirTapsAndTheRoomBesideThemSteps) {
  play(recapWeek({}, 0, 1));
  goTo(2);
  ASSERT_EQ(recap->index(), 2);
  // A forward step does nothing on the last slide, so only a step back could show up in the index
  // here.
  for (const char* name : {"recap-title", "recap-caption"}) {
    SCOPED_TRACE(name);
    QWidget* text = byKey(recap->body(), QString::fromLatin1(name));
    tap(text->mapTo(frame.get(), QPoint(4, text->height() / 2)));
    EXPECT_EQ(recap->index(), 2);
    // Nor does a long press on it hold the story.
    const QPoint on = text->mapTo(frame.get(), QPoint(4, text->height() / 2));
    QTest::mousePress(frame->windowHandle(), Qt::LeftButton, {}, on);
    advance(1s);
    QTest::mouseRelease(frame->windowHandle(), Qt::LeftButton, {}, on);
    waitForIdle();
    EXPECT_EQ(recap->index(), 2);
  }
  // Above the body, in the left third: back.
  tap(at(0.1, 60));
  EXPECT_EQ(recap->index(), 1);
}

TEST_F(RecapScreenTest, ALongPressHoldsTheSlideAndItsReleaseGoesOn) {
  play(recapWeek({}, 0, 1));
  goTo(1);
  advance(1s);
  QWindow* window = frame->windowHandle();
  QTest::mousePress(window, Qt::LeftButton, {}, at(0.8));
  advance(500ms);
  EXPECT_TRUE(recap->isHeld());
  advance(3s);
  // The slide ran for 1 second before the press and for the 500 ms until the press became a hold:
  // 1.5 / 5 = 0.3. The 3 seconds of holding add nothing.
  EXPECT_DOUBLE_EQ(recap->slideProgress(), 0.3);
  QTest::mouseRelease(window, Qt::LeftButton, {}, at(0.8));
  waitForIdle();
  // Not a tap: the slide stays and runs on to its end.
  EXPECT_EQ(recap->index(), 1);
  // Exactly what was left of the slide, 5 - 1.5 seconds. Had the release counted as a tap at 0.8,
  // the story would already have moved forward.
  advance(3500ms);
  EXPECT_EQ(recap->index(), 2);

  // On the last slide a long press stops the story for good.
  advance(1s);
  QTest::mousePress(window, Qt::LeftButton, {}, at(0.8));
  advance(500ms);
  QTest::mouseRelease(window, Qt::LeftButton, {}, at(0.8));
  waitForIdle();
  advance(10s);
  EXPECT_EQ(recap->index(), 2);
  // Again 1.5 of 5 seconds. The timer stays there after the release, so it never completes, unlike
  // on the middle slide.
  EXPECT_DOUBLE_EQ(recap->slideProgress(), 0.3);
  EXPECT_FALSE(recap->slideTimer().isCompleted());
}

TEST_F(RecapScreenTest, TheOutroCopiesTheSummaryAndCloses) {
  const WeekReview review = recapWeek({0, 2, 1, 0, 0, 0, 0}, 1800, 1);
  play(review);
  // The number of slides depends on what the week holds, so the outro is found from the end.
  goTo(int(recap->slides().size()) - 1);
  click(QStringLiteral("recap-copy"));
  waitForIdle();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), recapText(review));
  EXPECT_EQ(message(), QStringLiteral("Samenvatting gekopieerd"));
  // The buttons took their taps: the story did not move.
  EXPECT_EQ(recap->index(), int(recap->slides().size()) - 1);

  click(QStringLiteral("recap-done"));
  waitForIdle();
  // Looked up by key and not through recap, which need not outlive the closed page.
  EXPECT_FALSE(shown(QStringLiteral("recap-screen")));
}

TEST_F(RecapScreenTest, EachSlideHasItsColours) {
  play(recapWeek({1, 1, 1, 1, 1, 1, 1}, 1800));
  const AppPalette& light = AppPalette::light();
  // Reads a pixel near the bottom left corner of the drawn slide, so it tests what is painted and
  // not just the chosen look.
  const auto background = [&] { return recap->grab().toImage().pixelColor(4, recap->height() - 4); };
  // A slide hands its foreground to its body as the palette's ink, so texts that draw in ink
  // follow the slide's colours.
  const auto foreground = [&] { return AppPalette::of(byKey(recap->body(), QStringLiteral("recap-title"))).ink; };
  EXPECT_EQ(background(), light.accent);
  EXPECT_EQ(foreground(), light.onAccent);
  // The search has no end check and relies on the week having focus time, here 1800 seconds.
  int focus = 0;
  while (recap->slides()[size_t(focus)].kind != RecapKind::focus) ++focus;
  goTo(focus);
  // Inverted: light text on the dark ink.
  EXPECT_EQ(background(), light.ink);
  EXPECT_EQ(foreground(), light.background);
}

TEST_F(RecapScreenTest, EqualDaysDrawEveryBarFullAndHighlightTheFirst) {
  play(recapWeek({2, 2, 2, 2, 2, 2, 2}));
  goTo(1);
  ASSERT_EQ(recap->slides()[1].kind, RecapKind::done);
  for (int day = 0; day < 7; ++day) {
    auto* bar = byKey<RecapBar>(recap->body(), QStringLiteral("recap-bar-") + QString::number(day));
    // A bar's target is its share of the best day, here 2 / 2 for each day. On a tie the earliest
    // day is the best one, so only Monday is highlighted.
    EXPECT_DOUBLE_EQ(bar->target(), 1.0) << day;
    EXPECT_DOUBLE_EQ(bar->drawnHeight(), 94.0) << day;
    EXPECT_EQ(bar->highlighted(), day == 0) << day;
  }
}

TEST_F(RecapScreenTest, ACoveredStoryStandsStill) {
  play(recapWeek({}, 0, 1));
  advance(1s);
  // Any page on top will do; the story below stays in the navigator and keeps its progress.
  detach(frame->navigator().pushPage(new QWidget));
  waitForIdle();
  EXPECT_FALSE(recap->slideTimer().isTicking());
  advance(10s);
  EXPECT_EQ(recap->index(), 0);
  // Still the 1 second from before it was covered. The 10 seconds would otherwise have been enough
  // for two slides.
  EXPECT_DOUBLE_EQ(recap->slideProgress(), 0.2);
  frame->navigator().pop();
  waitForIdle();
  EXPECT_TRUE(recap->slideTimer().isTicking());
  advance(3s);
  // 1 second before and 3 after the cover make 4 of 5, so the timer resumed and did not restart.
  EXPECT_DOUBLE_EQ(recap->slideProgress(), 0.8);
  advance(1s);
  EXPECT_EQ(recap->index(), 1);
}

TEST_F(RecapScreenTest, ArrowKeysStepAndEscapeCloses) {
  play(recapWeek({}, 0, 1));
  // Keys go straight to the story widget. The index changes within the key event, so only closing
  // has to wait for idle.
  QTest::keyClick(recap, Qt::Key_Right);
  EXPECT_EQ(recap->index(), 1);
  QTest::keyClick(recap, Qt::Key_Left);
  EXPECT_EQ(recap->index(), 0);
  QTest::keyClick(recap, Qt::Key_Escape);
  waitForIdle();
  EXPECT_FALSE(shown(QStringLiteral("recap-screen")));
}

}  // namespace
}  // namespace quorvel::test
