/*
 * Checks the recap story's logic without opening a window: stepping between slides, the side a tap
 * counts for, and the colours and entrance timing of a slide. The player keeps the index and
 * answers each move with restart or keep, which tells its caller what to do with the slide timer.
 * Looks and entrance spans depend only on their arguments and are checked by table.
 */
#include "app/screens/review/recap_player.h"

#include <gtest/gtest.h>

#include "app/theme/app_palette.h"

namespace quorvel {
namespace {

using Timer = RecapPlayer::Timer;

TEST(RecapPlayer, StepsAndTheTimerAtBothEnds) {
  enum class Act { back, forward, timerDone };
  struct Case {
    const char* name;
    Act act;
    int index;
    Timer timer;
  };
  // Three slides: intro, one middle slide, outro.
  const Case script[] = {
      {"back on the first slide replays it", Act::back, 0, Timer::restart},
      {"the intro's timer runs out", Act::timerDone, 1, Timer::restart},
      {"forward to the last", Act::forward, 2, Timer::restart},
      {"forward on the last does nothing", Act::forward, 2, Timer::keep},
      {"the last slide's timer runs out", Act::timerDone, 2, Timer::keep},
      {"back from the finished story", Act::back, 1, Timer::restart},
      {"back again", Act::back, 0, Timer::restart},
      {"and once more", Act::back, 0, Timer::restart},
  };
  // One player runs the whole script, so each row starts on the slide where the row before it
  // ended, and the order of the rows matters.
  RecapPlayer player(3);
  EXPECT_EQ(player.index(), 0);
  for (const Case& c : script) {
    const Timer got = c.act == Act::timerDone ? player.timerCompleted() : player.step(c.act == Act::back ? -1 : 1);
    EXPECT_EQ(got, c.timer) << c.name;
    EXPECT_EQ(player.index(), c.index) << c.name;
  }
}

TEST(RecapPlayer, HoldSegmentsAndTapThirds) {
  RecapPlayer player(3);
  EXPECT_TRUE(player.resumesAfterHold());
  player.step(1);
  EXPECT_TRUE(player.resumesAfterHold());
  // 1 marks a segment already passed, 0 the current one and -1 one still to come.
  EXPECT_EQ(player.segmentState(0), 1);
  EXPECT_EQ(player.segmentState(1), 0);
  EXPECT_EQ(player.segmentState(2), -1);
  player.step(1);
  EXPECT_TRUE(player.last());
  EXPECT_FALSE(player.resumesAfterHold());
  EXPECT_EQ(player.segmentState(1), 1);

  struct Case {
    double x;
    int want;
  };
  // A third of 300 is 100: 99.9 still goes back, exactly 100 goes forward.
  const Case taps[] = {{0, -1}, {99.9, -1}, {100, 1}, {250, 1}, {299, 1}};
  for (const Case& c : taps) EXPECT_EQ(RecapPlayer::tapStep(c.x, 300), c.want) << c.x;
}

TEST(RecapPlayer, LooksAndEntranceSlots) {
  const AppPalette& p = AppPalette::light();
  struct Case {
    RecapKind kind;
    QColor background, foreground;
  };
  const Case looks[] = {
      {RecapKind::intro, p.accent, p.onAccent},  {RecapKind::done, p.surface, p.ink},
      {RecapKind::bestDay, p.accentSoft, p.ink}, {RecapKind::focus, p.ink, p.background},
      {RecapKind::planned, p.sunken, p.ink},     {RecapKind::postponed, p.background, p.ink},
      {RecapKind::outro, p.accent, p.onAccent},
  };
  for (const Case& c : looks) {
    const RecapLook look = recapLook(c.kind, p);
    EXPECT_EQ(look.background, c.background) << qPrintable(toString(c.kind));
    EXPECT_EQ(look.foreground, c.foreground) << qPrintable(toString(c.kind));
  }
  struct Slot {
    int slot;
    double start, end;
  };
  // Each slot starts 0.13 later and lasts 0.4, so slot 2 spans 0.26 to 0.66. The start is capped
  // at 0.6: slot 5 would otherwise begin at 0.65 and end past 1.
  const Slot spans[] = {{0, 0, 0.4}, {2, 0.26, 0.66}, {4, 0.52, 0.92}, {5, 0.6, 1.0}, {9, 0.6, 1.0}};
  for (const Slot& s : spans) {
    EXPECT_NEAR(recapEntrance(s.slot).start, s.start, 1e-12) << s.slot;
    EXPECT_NEAR(recapEntrance(s.slot).end, s.end, 1e-12) << s.slot;
  }
  EXPECT_DOUBLE_EQ(recapEntranceProgress(2, 0.2), 0);
  // 0.46 is the middle of slot 2's span; times outside the span clamp to 0 or 1.
  EXPECT_NEAR(recapEntranceProgress(2, 0.46), 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(recapEntranceProgress(2, 0.9), 1);
}

}  // namespace
}  // namespace quorvel
