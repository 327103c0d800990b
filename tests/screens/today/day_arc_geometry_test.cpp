/*
 * Checks the arithmetic behind the day arc without a widget: where a fraction of the day falls on
 * a half ellipse, how planned blocks become beads on it, which caption and sky a day gets, and
 * when the reveal replays. A block's minutes set its place along the arc and its bead's size, its
 * column sets the lane, and beadAt goes back from a point to a block. Each test walks a table
 * whose row name is printed on failure. The rows stand alone except in the motion test, where one
 * object carries its state from row to row.
 */
#include "app/screens/today/day_arc_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/services/planning_fixtures.h"

namespace quorvel {
namespace {

// The card pointer is null, so the functions fed with these blocks must work from minutes and
// column alone.
PlacedBlock arcBlock(int start, int end, int column = 0) {
  return PlacedBlock{nullptr, start, end, column, column + 1};
}

void expectPoint(QPointF got, QPointF want, const char* name) {
  EXPECT_NEAR(got.x(), want.x(), 1e-9) << name;
  EXPECT_NEAR(got.y(), want.y(), 1e-9) << name;
}

TEST(DayArcGeometry, RadiiAndPointsAtCommonWidths) {
  struct Case {
    const char* name;
    double width;
    double radiusX;
    QPointF left, top, right;
  };
  // The horizontal radius is half the width less 34 px, held between 0 and 420. A width of 600
  // gives 300 - 34 = 266; 1200 would give 566 and stops at 420, so the arc starts at x = 600 - 420
  // = 180; 60 would give -4 and becomes 0, which puts all three points at x = 30.
  const Case cases[] = {
      {"600 px", 600, 266, {34, 128}, {300, 12}, {566, 128}},
      {"908 px", 908, 420, {34, 128}, {454, 12}, {874, 128}},
      {"1200 px, capped and centred", 1200, 420, {180, 128}, {600, 12}, {1020, 128}},
      {"60 px, never negative", 60, 0, {30, 128}, {30, 12}, {30, 128}},
  };
  for (const Case& c : cases) {
    const DayArcGeometry g(c.width);
    EXPECT_DOUBLE_EQ(g.radiusX(), c.radiusX) << c.name;
    EXPECT_DOUBLE_EQ(g.radiusY(), 116) << c.name;
    expectPoint(g.center(), {c.width / 2, 128}, c.name);
    expectPoint(g.point(0), c.left, c.name);
    expectPoint(g.point(0.5), c.top, c.name);
    expectPoint(g.point(1), c.right, c.name);
  }
  const DayArcGeometry g(600);
  // A lane is 11 px off the radius: lane 1 lowers the top from 12 to 23. Negative lanes go
  // outwards, so -1.7 moves the left end by 18.7 px, from 34 to 15.3.
  expectPoint(g.point(0.5, 1), {300, 23}, "one lane inwards");
  expectPoint(g.point(0, -1.7), {15.3, 128}, "an hour label outside the arc");
}

TEST(DayArcGeometry, DeepColumnsAndNarrowWindowsKeepBeadsOnTheArc) {
  struct Case {
    const char* name;
    double width;
    int column;
    QPointF want;
  };
  // Column 12 would give radii of 266 - 132 and 116 - 132: a bead mirrored below the centre.
  const Case cases[] = {
      {"column 1 at 600 px", 600, 1, {300, 23}},
      {"column 6 at 600 px", 600, 6, {300, 78}},
      {"column 12 at 600 px stands on lane 6", 600, 12, {300, 78}},
      {"column 12 at 60 px", 60, 12, {30, 78}},
      {"column 0 at 60 px", 60, 0, {30, 12}},
  };
  for (const Case& c : cases) {
    const DayArcGeometry g(c.width);
    const std::vector<PlacedBlock> blocks{arcBlock(870, 930, c.column)};  // mid 15:00, the top
    expectPoint(beadCenter(g, blocks[0]), c.want, c.name);
    // The result points into the vector passed in, so it is valid only as long as that vector is.
    EXPECT_EQ(beadAt(g, c.want, blocks), &blocks[0]) << c.name;
    // No bead may answer at the same distance below the centre: the mirror of y = 78 is 178, 100
    // px away and beyond the 19 px reach of an hour's bead.
    const QPointF mirrored(c.want.x(), 2 * g.center().y() - c.want.y());
    EXPECT_EQ(beadAt(g, mirrored, blocks), nullptr) << c.name;
  }
  // Off the top, a narrow window still puts the deepest bead above the centre and inside the card.
  const DayArcGeometry narrow(60);
  const QPointF early = beadCenter(narrow, arcBlock(420, 480, 12));
  EXPECT_DOUBLE_EQ(early.x(), 30);
  EXPECT_LT(early.y(), narrow.center().y());
  // A negative column is held at lane 0, although point() itself accepts negative lanes.
  EXPECT_EQ(beadLane(-1), 0);
}

TEST(DayArcGeometry, BeadRadiusReachAndPop) {
  struct Case {
    const char* name;
    int start, end;
    double radius, reach;
  };
  // The radius is 5 px plus 1 px per 30 minutes, up to 11: 15 minutes give 5.5, and 4 hours would
  // give 13 but stay at 11. The reach is 12 px more than the radius.
  const Case cases[] = {
      {"15 minutes", 600, 615, 5.5, 17.5},
      {"an hour", 600, 660, 7, 19},
      {"3 hours", 600, 780, 11, 23},
      {"4 hours", 600, 840, 11, 23},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(beadRadius(arcBlock(c.start, c.end)), c.radius) << c.name;
    EXPECT_DOUBLE_EQ(beadReach(arcBlock(c.start, c.end)), c.reach) << c.name;
  }
  const PlacedBlock midday = arcBlock(870, 930);
  // This bead stands at fraction 0.5, so its pop is halfway when the reveal gets there, not begun
  // at 0.4 and complete by 0.6.
  EXPECT_DOUBLE_EQ(beadPop(0.4, midday), 0);
  EXPECT_NEAR(beadPop(0.5, midday), 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(beadPop(0.6, midday), 1);
  EXPECT_DOUBLE_EQ(beadPop(1, midday), 1);
  const PlacedBlock first = arcBlock(360, 390);
  EXPECT_GT(beadPop(0.02, first), 0);
  // The half minute is dropped: (600 + 615) / 2 is 607.5.
  EXPECT_EQ(beadMidMinute(arcBlock(600, 615)), 607);
}

TEST(DayArcGeometry, BeadAtFindsTheNearestWithinReach) {
  const DayArcGeometry g(600);
  const PlacedBlock outer = arcBlock(870, 930, 0);  // centre (300, 12)
  const PlacedBlock inner = arcBlock(870, 930, 1);  // centre (300, 23)
  const PlacedBlock quarter = arcBlock(885, 900, 0);
  const PlacedBlock* none = nullptr;
  struct Case {
    const char* name;
    std::vector<const PlacedBlock*> blocks;
    QPointF at;
    const PlacedBlock* want;
  };
  // The centres are 11 px apart, so (300, 17.5) is 5.5 px from both and list order decides. (300,
  // 100) is 77 px from the inner bead, well out of reach.
  const Case cases[] = {
      {"nearer the outer bead", {&inner, &outer}, {300, 14}, &outer},
      {"nearer the inner bead", {&outer, &inner}, {300, 21}, &inner},
      {"a tie goes to the first", {&outer, &inner}, {300, 17.5}, &outer},
      {"a tie in the other order", {&inner, &outer}, {300, 17.5}, &inner},
      {"the caption's middle", {&outer, &inner}, {300, 100}, none},
      {"no beads", {}, {300, 12}, none},
  };
  for (const Case& c : cases) {
    std::vector<PlacedBlock> blocks;
    for (const PlacedBlock* b : c.blocks) blocks.push_back(*b);
    const PlacedBlock* got = beadAt(g, c.at, blocks);
    if (!c.want) {
      EXPECT_EQ(got, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(got, nullptr) << c.name;
    EXPECT_EQ(got->column, c.want->column) << c.name;
    // The blocks were copied into a new vector, so the position in the list is compared instead of
    // the address.
    EXPECT_EQ(got - blocks.data(), std::find(c.blocks.begin(), c.blocks.end(), c.want) - c.blocks.begin()) << c.name;
  }
  // A 15-minute bead takes taps up to 17.5 px from its centre.
  const std::vector<PlacedBlock> quarters{quarter};
  const QPointF centre = beadCenter(g, quarter);
  EXPECT_EQ(beadAt(g, centre + QPointF(0, 17.5), quarters), &quarters[0]);
  EXPECT_EQ(beadAt(g, centre + QPointF(0, 17.6), quarters), nullptr);
}

TEST(DayArcFacts, CaptionSkyAndSunOfOneBuild) {
  const UpcomingCard open = test::makeCard({});
  const UpcomingCard done = test::makeCard({.done = true});
  const AvailabilityWindow work{540, 1020};
  const std::vector<MinuteInterval> meeting{{780, 840}};
  const std::vector<PlacedBlock> openBlock{{&open, 600, 660}};
  const std::vector<PlacedBlock> doneBlock{{&done, 600, 660}};
  struct Case {
    const char* name;
    int now;
    bool isToday;
    std::vector<PlacedBlock> blocks;
    std::optional<AvailabilityWindow> window;
    bool allDone;
    int open;
    const char* headline;
    const char* subline;
    int sky;
  };
  // Gaps are what blocks and the 13:00 to 14:00 meeting leave of the window, counted from now only
  // when the day is today. In the first row 11:00 to 13:00 loses to 14:00 to 17:00. With the card
  // done, 10:00 to 13:00 is also 3 hours, and the earlier of two equal gaps wins. All done
  // overrides the gap. The sky follows now today and stays at 720 on another day.
  const Case cases[] = {
      {"today, the afternoon is the largest gap", 600, true, openBlock, work, false, 1, "3 u vrij", "14:00 – 17:00",
       600},
      {"a completed card frees its time", 600, true, doneBlock, work, false, 0, "3 u vrij", "10:00 – 13:00", 600},
      {"another day counts from the window's start", 1200, false, openBlock, work, false, 1, "3 u vrij",
       "14:00 – 17:00", 720},
      {"today after the window", 1050, true, openBlock, work, false, 2, "Tijd is om", "2 taken nog open", 1050},
      {"another day after the window's time", 1050, false, {}, work, false, 0, "4 u vrij", "09:00 – 13:00", 720},
      {"all done", 600, true, doneBlock, work, true, 0, "Dag klaar", "Alles is afgevinkt", 600},
  };
  for (const Case& c : cases) {
    const DayArcFacts facts = dayArcFacts(c.now, c.isToday, c.blocks, meeting, c.window, c.allDone, c.open);
    EXPECT_EQ(facts.caption.headline, QString::fromUtf8(c.headline)) << c.name;
    EXPECT_EQ(facts.caption.subline, QString::fromUtf8(c.subline)) << c.name;
    EXPECT_EQ(facts.skyMinute, c.sky) << c.name;
    EXPECT_DOUBLE_EQ(facts.sun, c.isToday ? arcFraction(c.now) : -1) << c.name;
  }
}

TEST(DayArcMotion, TheRevealReplaysOnANewDayOrDoneStateAndTheSunGlidesOtherwise) {
  const QDate monday(2026, 6, 1);
  const QDate tuesday(2026, 6, 2);
  struct Case {
    const char* name;
    QDate date;
    bool allDone;
    double sun;
    DayArcMotionStep want;
  };
  // The first flag asks for a replay, the second for a glide, and each row is compared with the
  // one before, so their order matters. A replay wins over a glide: on "another day" the sun also
  // goes from 0.6 to -1, yet only the replay is set. Leaving the done state replays just as
  // entering it does.
  const Case steps[] = {
      {"first build", monday, false, 0.5, {true, false, 0.5}},
      {"nothing changed", monday, false, 0.5, {false, false, 0.5}},
      {"the sun moved", monday, false, 0.55, {false, true, 0.55}},
      {"all done", monday, true, 0.55, {true, false, 0.55}},
      {"the sun moved after the replay", monday, true, 0.6, {false, true, 0.6}},
      {"another day", tuesday, true, -1, {true, false, -1}},
      {"open again", tuesday, false, -1, {true, false, -1}},
      {"same again", tuesday, false, -1, {false, false, -1}},
  };
  DayArcMotion motion;
  for (const Case& c : steps) EXPECT_EQ(motion.update(c.date, c.allDone, c.sun), c.want) << c.name;
  EXPECT_DOUBLE_EQ(sunTarget(true, 900), 0.5);
  // Minute 180 comes before the arc's start and is held at 0.
  EXPECT_DOUBLE_EQ(sunTarget(true, 180), 0);
  EXPECT_DOUBLE_EQ(sunTarget(false, 900), -1);
}

}  // namespace
}  // namespace quorvel
