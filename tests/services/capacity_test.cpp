/*
 * Checks how a day's cards, available hours and events become one load: minutes planned, minutes
 * due and minutes still available. The first tests vary the cards, then the clock and the events,
 * through loadForDay. DerivedValues fills DayLoad by hand to pin the figures computed from it, and
 * the last two tests take edge cases through loadForDay again. Times within a day are wall-clock
 * minutes from midnight, so 540 to 1020 is 09:00 to 17:00.
 */
#include "app/services/capacity.h"

#include <gtest/gtest.h>

#include "app/services/day_layout.h"
#include "tests/services/planning_fixtures.h"

namespace quorvel {
namespace {

using test::CardSpec;
using test::everyDay;
using test::kFallBack;
using test::kSpringForward;
using test::local;
using test::makeCard;
using test::makeEvent;

const Availability kCapacityHours = everyDay(AvailabilityWindow{540, 1020});

// A card adds to at most one of the two sums. A start on the day makes it planned, even when it is
// due that day too; a later start takes it off today; an earlier start leaves it to its due date.
// Overdue cards weigh on today, not on past or future days, and a card without minutes counts as
// 30.
TEST(Capacity, WhatCountsOnADay) {
  const QDateTime today = local(2026, 6, 2);
  const QDateTime now = local(2026, 6, 2, 8);
  struct Case {
    const char* name;
    CardSpec card;
    QDateTime day;
    int planned;
    int due;
  };
  const Case cases[] = {
      {"planned and due today",
       {.start = local(2026, 6, 2, 10), .due = local(2026, 6, 2), .minutes = 45},
       today,
       45,
       0},
      {"planned tomorrow, due today", {.start = local(2026, 6, 3, 10), .due = local(2026, 6, 2)}, today, 0, 0},
      {"planned yesterday, due today", {.start = local(2026, 6, 1, 10), .due = local(2026, 6, 2, 17)}, today, 0, 30},
      {"overdue, today", {.due = local(2026, 5, 30), .minutes = 20}, today, 0, 20},
      {"overdue, a past day", {.due = local(2026, 5, 30), .minutes = 20}, local(2026, 6, 1), 0, 0},
      {"overdue, a future day", {.due = local(2026, 5, 30), .minutes = 20}, local(2026, 6, 3), 0, 0},
      {"due on a future day", {.due = local(2026, 6, 3, 9)}, local(2026, 6, 3), 0, 30},
      {"completed", {.start = local(2026, 6, 2, 10), .due = local(2026, 6, 2), .done = true}, today, 0, 0},
      {"no dates", {.minutes = 60}, today, 0, 0},
  };
  for (const Case& c : cases) {
    const DayLoad load = loadForDay({makeCard(c.card)}, c.day, kCapacityHours, {}, now);
    EXPECT_EQ(load.plannedMinutes, c.planned) << c.name;
    EXPECT_EQ(load.dueMinutes, c.due) << c.name;
  }
}

TEST(Capacity, AvailableTime) {
  struct Case {
    const char* name;
    QDateTime day;
    QDateTime now;
    Availability availability;
    std::vector<MinuteInterval> busy;
    int available;
    bool noWindow;
    bool dayOver;
  };
  const QDateTime day = local(2026, 6, 2);
  // Today the window is cut at the clock: at 13:00 it runs from 780 to 1020, and the event still
  // covers 60 of those 240 minutes, leaving 180. On another day the clock plays no part, so 480
  // minus 120 gives 360. A day off sets noWindow, not dayOver. The short day has 240 minutes
  // because it is already 20:00 there, and the long day stays at 1440.
  const Case cases[] = {
      {"today at 13:00 with an event", day, local(2026, 6, 2, 13), kCapacityHours, {{720, 840}}, 180, false, false},
      {"another day", day, local(2026, 6, 1, 13), kCapacityHours, {{720, 840}}, 360, false, false},
      {"event past the window",
       day,
       local(2026, 6, 1, 13),
       kCapacityHours,
       {{480, 600}, {960, 1200}},
       360,
       false,
       false},
      {"filled by events", day, local(2026, 6, 1, 13), kCapacityHours, {{0, 1440}}, 0, false, false},
      {"today before the window", day, local(2026, 6, 2, 7), kCapacityHours, {}, 480, false, false},
      {"today at the window's end", day, local(2026, 6, 2, 17), kCapacityHours, {}, 0, false, true},
      {"day off", day, local(2026, 6, 2, 13), everyDay(std::nullopt), {{720, 840}}, 0, true, false},
      {"short day to midnight",
       localMidnight(kSpringForward),
       local(2026, 3, 29, 20),
       everyDay(AvailabilityWindow{540, 1440}),
       {},
       240,
       false,
       false},
      {"long day from midnight",
       localMidnight(kFallBack),
       local(2026, 10, 24, 20),
       everyDay(AvailabilityWindow{0, 1440}),
       {},
       1440,
       false,
       false},
  };
  for (const Case& c : cases) {
    const DayLoad load = loadForDay({}, c.day, c.availability, c.busy, c.now);
    EXPECT_EQ(load.availableMinutes, c.available) << c.name;
    EXPECT_EQ(load.noWindow, c.noWindow) << c.name;
    EXPECT_EQ(load.dayOver, c.dayOver) << c.name;
  }
}

TEST(Capacity, WeekdayWindowAndDayLength) {
  // Sunday 29 March (the short day) has its own window; the wall clock decides, not elapsed time.
  const Availability sundays = everyDay(AvailabilityWindow{540, 1020}).withDay(7, AvailabilityWindow{60, 240});
  const QDateTime sunday = localMidnight(kSpringForward);
  // The card at 23:30 lies outside the window of 60 to 240 and still counts as planned.
  const DayLoad load = loadForDay({makeCard({.start = atMinute(sunday, 1410), .minutes = 15})}, sunday, sundays,
                                  busyIntervals({makeEvent(atMinute(sunday, 60), atMinute(sunday, 120))}, sunday),
                                  local(2026, 3, 28, 12));
  // An end at 02:00 on that day is 03:00 in Amsterdam: the event covers 60 to 180 there.
  EXPECT_EQ(load.availableMinutes, test::amsterdamClock() ? 60 : 120);
  EXPECT_EQ(load.plannedMinutes, 15);
}

TEST(Capacity, DerivedValues) {
  struct Case {
    DayLoad load;
    int overBy;
    int free;
    double ratio;
    int level;
  };
  // The first two numbers add up to the work: 100 + 53 is 153, and 153 / 180 is 0.85. Level 3 is
  // an exactly full day, and one minute more gives level 4. With no available time there is
  // nothing to divide by, so any work reads as 0.6 and no work as 0. Only the last row, with
  // neither flag set, then counts its work as over.
  const Case cases[] = {
      {{0, 0, 180, false, false}, 0, 180, 0.0, 0},
      {{60, 30, 180, false, false}, 0, 90, 0.5, 1},
      {{100, 53, 180, false, false}, 0, 27, 0.85, 2},
      {{180, 0, 180, false, false}, 0, 0, 1.0, 3},
      {{181, 0, 180, false, false}, 1, 0, 181.0 / 180, 4},
      {{0, 50, 0, true, false}, 0, 0, 0.6, 2},
      {{30, 0, 0, false, true}, 0, 0, 0.6, 2},
      {{0, 0, 0, false, true}, 0, 0, 0.0, 0},
      {{45, 0, 0, false, false}, 45, 0, 0.6, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.load.overBy(), c.overBy) << c.load.work();
    EXPECT_EQ(c.load.over(), c.overBy > 0);
    EXPECT_EQ(c.load.free(), c.free) << c.load.work();
    EXPECT_DOUBLE_EQ(c.load.ratio(), c.ratio) << c.load.work();
    EXPECT_EQ(c.load.level(), c.level) << c.load.work();
  }
}

TEST(Capacity, TodayAtTheEndOfTheWindow) {
  // The clock stands exactly on the window's end, 1020, which already counts as over. The due
  // card's work remains, so the ratio is 0.6 rather than 0.
  const DayLoad load =
      loadForDay({makeCard({.due = local(2026, 6, 2)})}, local(2026, 6, 2), kCapacityHours, {}, local(2026, 6, 2, 17));
  EXPECT_TRUE(load.dayOver);
  EXPECT_EQ(load.availableMinutes, 0);
  EXPECT_EQ(load.overBy(), 0);
  EXPECT_EQ(load.free(), 0);
  EXPECT_DOUBLE_EQ(load.ratio(), 0.6);
  EXPECT_EQ(load.level(), 2);
}

TEST(Capacity, AWindowEndingBeforeItStartsIsEmpty) {
  // Subtracting the bounds would give -300, and the busy day would take off more; the result has
  // to stop at 0.
  const DayLoad load =
      loadForDay({}, local(2026, 6, 2), everyDay(AvailabilityWindow{900, 600}), {{0, 1440}}, local(2026, 6, 1));
  EXPECT_EQ(load.availableMinutes, 0);
}

}  // namespace
}  // namespace quorvel
