/*
 * Checks the two planning functions: planIntoFreeTime, which fits cards into the free minutes of a
 * day, and postponeToTomorrow, which works out new dates for one card. Most cases are tables of
 * input and expected result, run in a loop that names the failing row. Positions in a day are
 * minutes since midnight, so 540 is 09:00. Where a result depends on daylight saving, the expected
 * value is chosen by asking whether the tests run on the Amsterdam clock.
 */
#include "app/services/auto_plan.h"

#include <gtest/gtest.h>

#include "app/services/date_utils.h"
#include "tests/services/planning_fixtures.h"

namespace quorvel {
namespace {

using test::amsterdamClock;
using test::CardSpec;
using test::kSpringForward;
using test::local;
using test::makeCard;
using test::utc;

const QDateTime kDay = local(2026, 6, 2);
const AvailabilityWindow kNineToFive{540, 1020};

// "id@start" per move, then "-id" per unplaced card.
std::vector<QString> summary(const PlanProposal& p) {
  // Keeps the order of both lists, so a comparison also checks the order of the moves and of the
  // unplaced cards.
  std::vector<QString> out;
  for (const PlanMove& m : p.moves) out.push_back(m.card.card().id() + "@" + QString::number(m.start));
  for (const UpcomingCard& c : p.unplaced) out.push_back("-" + c.card().id());
  return out;
}

TEST(AutoPlan, PlanIntoFreeTime) {
  // The day before kDay, so the current time does not limit the plan; at1007 is on kDay itself and
  // does.
  const QDateTime other = local(2026, 6, 1, 12);
  const QDateTime at1007 = local(2026, 6, 2, 10, 7);
  // The planned cards and the extra intervals are both obstacles; the candidates are the cards to
  // place.
  struct Case {
    const char* name;
    std::optional<AvailabilityWindow> window;
    std::vector<UpcomingCard> planned;
    std::vector<UpcomingCard> candidates;
    std::vector<MinuteInterval> extra;
    QDateTime now;
    std::vector<QString> want;
  };
  // Starts fall on quarter hours and a card without a length takes 30 minutes. At 10:07 (607) the
  // first start is 615; a planned card from 615 to 645 moves it to 645, and an event ending at 670
  // moves it to 675. A card without an energy ranks like energy 2, so "plain" and "plain2" keep
  // the caller's order. A card may end exactly at the limit: 960 + 60 = 1020 fits, 960 + 61 does
  // not. A window past midnight is cut at 1440, which leaves no room for "b" after 1380 + 60.
  const Case cases[] = {
      {"today rounds up", kNineToFive, {}, {makeCard({.id = "a"})}, {}, at1007, {"a@615"}},
      {"planned card pushes",
       kNineToFive,
       {makeCard({.id = "p", .start = local(2026, 6, 2, 10, 15)})},
       {makeCard({.id = "a"})},
       {},
       at1007,
       {"a@645"}},
      {"event end rounds up", kNineToFive, {}, {makeCard({.id = "a"})}, {{600, 670}}, at1007, {"a@675"}},
      {"completed and other-day plans are no obstacle",
       kNineToFive,
       {makeCard({.id = "done", .start = local(2026, 6, 2, 10, 15), .done = true}),
        makeCard({.id = "monday", .start = local(2026, 6, 1, 10, 15)})},
       {makeCard({.id = "a"})},
       {},
       at1007,
       {"a@615"}},
      {"another day starts at the window", kNineToFive, {}, {makeCard({.id = "a"})}, {}, other, {"a@540"}},
      {"no early floor", AvailabilityWindow{120, 600}, {}, {makeCard({.id = "a"})}, {}, other, {"a@120"}},
      {"later candidates plan around earlier ones",
       kNineToFive,
       {},
       {makeCard({.id = "a", .minutes = 50}), makeCard({.id = "b"})},
       {},
       other,
       {"a@540", "b@600"}},
      {"deadline first, then energy, then the caller's order",
       kNineToFive,
       {},
       {makeCard({.id = "low", .energy = 1}), makeCard({.id = "plain"}), makeCard({.id = "high", .energy = 3}),
        makeCard({.id = "plain2", .energy = 2}), makeCard({.id = "at11", .due = local(2026, 6, 2, 11)}),
        makeCard({.id = "at10", .due = local(2026, 6, 2, 10)})},
       {},
       other,
       {"at10@540", "at11@570", "high@600", "plain@630", "plain2@660", "low@690"}},
      {"a deadline at 00:00 or on another day is no deadline",
       kNineToFive,
       {},
       {makeCard({.id = "x"}), makeCard({.id = "midnight", .due = local(2026, 6, 2)}),
        makeCard({.id = "tomorrow", .due = local(2026, 6, 3, 9)}),
        makeCard({.id = "today", .due = local(2026, 6, 2, 16)})},
       {},
       other,
       {"today@540", "x@570", "midnight@600", "tomorrow@630"}},
      {"deadline passed in the slot is still placed",
       kNineToFive,
       {},
       {makeCard({.id = "d", .due = local(2026, 6, 2, 11)})},
       {{540, 700}},
       other,
       {"d@705"}},
      {"placed up to the limit, else unplaced",
       kNineToFive,
       {},
       {makeCard({.id = "fits", .minutes = 60}), makeCard({.id = "over", .due = local(2026, 6, 2, 11), .minutes = 61})},
       {{540, 960}},
       other,
       {"fits@960", "-over"}},
      {"longer than the window", kNineToFive, {}, {makeCard({.id = "huge", .minutes = 481})}, {}, other, {"-huge"}},
      {"window over",
       kNineToFive,
       {},
       {makeCard({.id = "a"}), makeCard({.id = "b", .minutes = 0})},
       {},
       local(2026, 6, 2, 17, 1),
       {"-a", "-b"}},
      {"day off keeps the input order",
       std::nullopt,
       {},
       {makeCard({.id = "b", .energy = 1}), makeCard({.id = "a", .energy = 3})},
       {},
       other,
       {"-b", "-a"}},
      {"intervals in any order",
       kNineToFive,
       {},
       {makeCard({.id = "a", .minutes = 60})},
       {{660, 700}, {540, 660}},
       other,
       {"a@705"}},
      {"window to 1440 and past it",
       AvailabilityWindow{1380, 1500},
       {},
       {makeCard({.id = "a", .minutes = 60}), makeCard({.id = "b"})},
       {},
       other,
       {"a@1380", "-b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(summary(planIntoFreeTime(kDay, c.window, c.planned, c.candidates, c.extra, c.now)), c.want) << c.name;
  }
}

// The candidates come in with "later" in front, but "first" has a deadline at 09:30 that day and
// so gets 540. It takes 30 minutes, which puts "later" at 570.
TEST(AutoPlan, MovesAreSortedAndKeepTheOldStart) {
  const std::vector<UpcomingCard> candidates{
      makeCard({.id = "later", .start = local(2026, 6, 2, 8, 20), .minutes = 60}),
      makeCard({.id = "first", .start = local(2026, 6, 1, 9), .due = local(2026, 6, 2, 9, 30)}),
  };
  const PlanProposal p = planIntoFreeTime(kDay, kNineToFive, {}, candidates, {}, local(2026, 6, 1));
  ASSERT_EQ(p.moves.size(), 2u);
  EXPECT_EQ(p.moves[0].card.card().id(), "first");
  // Its old start is on 1 June, not on the planned day, so there is no minute to report.
  EXPECT_EQ(p.moves[0].from, std::nullopt);
  EXPECT_EQ(p.moves[0].minutes, 30);
  EXPECT_EQ(p.moves[1].card.card().id(), "later");
  // The old start at 08:20 is 8 * 60 + 20 = 500, although it lies before the window.
  EXPECT_EQ(p.moves[1].from, 500);
  EXPECT_EQ(p.moves[1].start, 570);
  EXPECT_EQ(p.moves[1].minutes, 60);
}

TEST(AutoPlan, ShortDayReadsTheWallClock) {
  // A card planned at 02:30 on the short day sits at 03:30 there; the skipped hour is busy.
  const QDateTime day = localMidnight(kSpringForward);
  const std::vector<UpcomingCard> planned{makeCard({.id = "p", .start = atMinute(day, 150), .minutes = 60})};
  const PlanProposal p =
      planIntoFreeTime(day, AvailabilityWindow{150, 600}, planned, {makeCard({.id = "a"})}, {}, local(2026, 3, 28));
  // On the Amsterdam clock the skipped hour fills 120 to 180 and the planned card 210 to 270, so
  // the 30 minutes from 180 just fit. On a clock without the jump the card fills 150 to 210, and
  // the first free start is 210.
  EXPECT_EQ(summary(p), (std::vector<QString>{amsterdamClock() ? "a@180" : "a@210"}));
}

TEST(AutoPlan, PostponeToTomorrow) {
  const QDateTime now = local(2026, 6, 2, 20);
  struct Case {
    const char* name;
    CardSpec card;
    // An empty value means that this date is not changed, not that it is cleared.
    std::optional<QDateTime> start;
    std::optional<QDateTime> due;
  };
  // Dates of today or earlier move to 3 June and keep their hour and minute, while later ones
  // stay: a start on 9 June is left alone, but the overdue 1 June 16:30 becomes 3 June 16:30. A
  // card with no dates at all gets a due date at midnight tomorrow.
  const Case cases[] = {
      {"overdue, planned next week",
       {.start = local(2026, 6, 9, 10), .due = local(2026, 6, 1, 16, 30)},
       std::nullopt,
       local(2026, 6, 3, 16, 30)},
      {"no dates", {}, std::nullopt, local(2026, 6, 3)},
      {"planned today, seconds dropped", {.start = local(2026, 6, 2, 10, 0, 45)}, local(2026, 6, 3, 10), std::nullopt},
      {"both today",
       {.start = local(2026, 6, 2, 9, 15), .due = local(2026, 6, 2)},
       local(2026, 6, 3, 9, 15),
       local(2026, 6, 3)},
      {"due tomorrow stays",
       {.start = local(2026, 5, 20, 8), .due = local(2026, 6, 3, 12)},
       local(2026, 6, 3, 8),
       std::nullopt},
  };
  for (const Case& c : cases) {
    const Postponement p = postponeToTomorrow(makeCard(c.card).card(), now);
    EXPECT_EQ(p.startAt, c.start) << c.name;
    EXPECT_EQ(p.dueDate, c.due) << c.name;
  }
}

// The new date keeps the time shown on the local clock, also when the day in between or the day
// after is not 24 hours long.
TEST(AutoPlan, PostponeReadsLocalTimeAndKeepsTheWallClock) {
  // 14:30 UTC is 16:30 in Amsterdam in summer.
  const Postponement summer =
      postponeToTomorrow(makeCard({.due = utc(2026, 6, 2, 14, 30)}).card(), local(2026, 6, 2, 20));
  EXPECT_EQ(summer.dueDate, amsterdamClock() ? local(2026, 6, 3, 16, 30) : local(2026, 6, 3, 14, 30));
  // Into the short day: 02:30 does not exist there and becomes 03:30.
  const Postponement spring =
      postponeToTomorrow(makeCard({.start = local(2026, 3, 28, 2, 30)}).card(), local(2026, 3, 28, 22));
  // Stops the test here when there is no new start, because the next two lines dereference it.
  ASSERT_TRUE(spring.startAt);
  EXPECT_EQ(spring.startAt->date(), kSpringForward);
  EXPECT_EQ(spring.startAt->time(), amsterdamClock() ? QTime(3, 30) : QTime(2, 30));
  // Out of the long day: a deadline at 23:00 stays at 23:00 the next day.
  const Postponement autumn =
      postponeToTomorrow(makeCard({.due = local(2026, 10, 25, 23)}).card(), local(2026, 10, 25, 23, 30));
  EXPECT_EQ(autumn.dueDate, local(2026, 10, 26, 23));
}

}  // namespace
}  // namespace quorvel
