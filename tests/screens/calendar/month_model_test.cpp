/*
 * Checks the month calendar's calculations without any widget: which days a grid covers, how large
 * its cells are, what a cell shows, and which cards, events and load belong to a day. Most model
 * tests build a MonthModel from a month, a current time, cards and events, some with availability,
 * and then ask it about single days. Dates are local times, so the results must hold in whichever
 * time zone the tests run.
 */
#include "app/screens/calendar/month_model.h"

#include <gtest/gtest.h>

#include "app/services/local_time.h"
#include "tests/services/planning_fixtures.h"

namespace quorvel {
namespace {

using test::local;
using test::makeCard;
using test::makeEvent;

// Has static storage, so it outlives any model built on it.
const std::vector<CalEvent> kMonthNoEvents;

// Run also in zones whose clocks skip midnight (Havana in March, Santiago in September).
TEST(MonthGrid, RunsFromTheMondayOnOrBeforeTheFirstForFourToSixWeeks) {
  struct Case {
    const char* name;
    QDate first;
    QDate start;
    int rows;
  };
  // Rows are the days before the first, counted from Monday, plus the days of the month, rounded
  // up to whole weeks. December 2026 starts on a Tuesday: 1 + 31 = 32 days, 5 rows. November 2026
  // starts on a Sunday: 6 + 30 = 36, 6 rows.
  const Case cases[] = {
      {"28 days from a Monday", {2027, 2, 1}, {2027, 2, 1}, 4},
      {"29 days from a Tuesday", {2028, 2, 1}, {2028, 1, 31}, 5},
      {"31 days from a Saturday", {2026, 8, 1}, {2026, 7, 27}, 6},
      {"31 days from a Sunday", {2026, 3, 1}, {2026, 2, 23}, 6},
      {"30 days from a Sunday", {2026, 11, 1}, {2026, 10, 26}, 6},
      {"31 days from a Tuesday", {2026, 12, 1}, {2026, 11, 30}, 5},
      {"Santiago skips midnight", {2026, 9, 1}, {2026, 8, 31}, 5},
  };
  for (const Case& c : cases) {
    const QDateTime month = localMidnight(c.first);
    const MonthGridRange range = monthGridRange(month);
    EXPECT_EQ(range.rows, c.rows) << c.name;
    EXPECT_EQ(range.start.date(), c.start) << c.name;
    EXPECT_EQ(range.end.date(), c.start.addDays(7 * c.rows)) << c.name;
    for (int i = 0; i < c.rows * 7; ++i) {
      // Cells run row by row, so cell 8 is row 1, column 1.
      const QDateTime cell = monthCellDay(month, i / 7, i % 7);
      ASSERT_EQ(cell.date(), c.start.addDays(i)) << c.name << " cell " << i;
      // Where the clocks skip midnight, a day begins at its first valid time. Stepping by 24 hours
      // would drift off that start after a clock change; fatal, so one drift does not report all
      // later cells.
      ASSERT_EQ(cell, cell.date().startOfDay()) << c.name << " cell " << i;
    }
  }
}

TEST(MonthGrid, StepsMonthsAcrossTheYear) {
  EXPECT_EQ(monthOf(local(2026, 12, 16, 15)), local(2026, 12, 1));
  EXPECT_EQ(shiftMonth(local(2026, 12, 1), 1), local(2027, 1, 1));
  EXPECT_EQ(shiftMonth(local(2027, 1, 1), -1), local(2026, 12, 1));
  // More than twelve months at once must carry the year as well.
  EXPECT_EQ(shiftMonth(local(2026, 1, 1), 13), local(2027, 2, 1));
  EXPECT_EQ(monthTitle(local(2027, 1, 1)), "Januari 2027");
  EXPECT_EQ(monthAgendaTitle(local(2026, 12, 16)), "Woensdag 16 december");
}

TEST(MonthCellSize, IsWideWithChipsFromNinetySixPixels) {
  struct Case {
    double width;
    MonthCellSize want;
  };
  // A cell is a seventh of the grid: 700 gives 100, 672 gives exactly 96, the narrowest wide cell,
  // and 630 gives 90. Wide cells keep a height of 92, while the narrow one is 94.5 high, 1.05
  // times its width.
  const Case cases[] = {
      {700, {100, 92, true}},
      {672, {96, 92, true}},
      {630, {90, 94.5, false}},
  };
  for (const Case& c : cases) {
    const MonthCellSize got = monthCellSize(c.width);
    EXPECT_DOUBLE_EQ(got.width, c.want.width) << c.width;
    EXPECT_DOUBLE_EQ(got.height, c.want.height) << c.width;
    EXPECT_EQ(got.wide, c.want.wide) << c.width;
  }
}

TEST(MonthCell, ShowsTwoChipsAndTheCountOfTheOthers) {
  std::vector<UpcomingCard> cards;
  for (int i = 0; i < 5; ++i) cards.push_back(makeCard({.id = QString::number(i), .due = local(2026, 12, 16)}));
  // The pointers are taken once the cards are all in place, since a growing vector may move its
  // elements.
  std::vector<const UpcomingCard*> day;
  for (const UpcomingCard& card : cards) day.push_back(&card);
  const MonthChips five = monthChips(day);
  ASSERT_EQ(five.cards.size(), 2u);
  EXPECT_EQ(five.cards[0], &cards[0]);
  EXPECT_EQ(five.more, 3);
  // Exactly two cards fill the chips and leave nothing to count.
  day.resize(2);
  EXPECT_EQ(monthChips(day).more, 0);
  EXPECT_EQ(kMonthDots, 4);
  // Month and day are written without leading zeros.
  EXPECT_EQ(monthCellKey(local(2026, 2, 1), 3), "cell-2026-2-1-level-3");
}

TEST(MonthTimeLabel, ShowsTheStartOrTheDueTimeOfDay) {
  struct Case {
    const char* name;
    test::CardSpec spec;
    QString want;
  };
  // A start goes before a due time, even when both are set. Midnight stands for no time of day and
  // gives an empty label.
  const Case cases[] = {
      {"start", {.start = local(2026, 12, 16, 9, 5), .due = local(2026, 12, 18, 17)}, "09:05"},
      {"start at midnight", {.start = local(2026, 12, 16)}, ""},
      {"due at a time", {.due = local(2026, 12, 16, 17, 30)}, "17:30"},
      {"due for the day", {.due = local(2026, 12, 16)}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(monthTimeLabel(makeCard(c.spec)), c.want) << c.name;
}

TEST(MonthModel, FilesCardsByTheirStartOrDueDateInListOrder) {
  const std::vector<UpcomingCard> cards{
      makeCard({.id = "a", .start = local(2026, 12, 17, 10), .due = local(2026, 12, 20)}),
      makeCard({.id = "b", .due = local(2026, 12, 17)}),
      makeCard({.id = "c", .due = local(2026, 12, 20, 17)}),
      makeCard({.id = "none"}),
      makeCard({.id = "d", .due = local(2027, 2, 3)}),
  };
  // Card a has a start on the 17th and a due date on the 20th and is filed under its start only,
  // so the 20th holds just c.
  const MonthModel model(
      {.month = local(2026, 12, 1), .now = local(2026, 12, 16, 8), .cards = cards, .events = kMonthNoEvents});
  const auto& the17th = model.cardsOn(local(2026, 12, 17));
  ASSERT_EQ(the17th.size(), 2u);
  EXPECT_EQ(the17th[0]->card().id(), "a");
  EXPECT_EQ(the17th[1]->card().id(), "b");
  ASSERT_EQ(model.cardsOn(local(2026, 12, 20)).size(), 1u);
  // Outside the grid, as a selection kept after a month step.
  ASSERT_EQ(model.cardsOn(local(2027, 2, 3)).size(), 1u);
  // Card d is given no duration and weighs 30 minutes.
  EXPECT_EQ(model.loadOf(local(2027, 2, 3)).dueMinutes, 30);
  EXPECT_TRUE(model.cardsOn(local(2026, 12, 18)).empty());
}

TEST(MonthModel, AnOverdueCardTintsTodayButIsListedOnItsOwnDate) {
  const std::vector<UpcomingCard> cards{makeCard({.id = "late", .due = local(2026, 12, 10, 17), .minutes = 240})};
  const MonthModel model({.month = local(2026, 12, 1),
                          .now = local(2026, 12, 16, 8),
                          .cards = cards,
                          .events = kMonthNoEvents,
                          .availability = test::everyDay(AvailabilityWindow{540, 1260})});
  EXPECT_TRUE(model.cardsOn(local(2026, 12, 16)).empty());
  ASSERT_EQ(model.cardsOn(local(2026, 12, 10)).size(), 1u);
  // At 08:00 the window from 09:00 to 21:00 is still whole, 720 minutes, so 240 fill a third of
  // it, which is level 1.
  EXPECT_EQ(model.loadOf(local(2026, 12, 16)).dueMinutes, 240);
  EXPECT_EQ(model.loadOf(local(2026, 12, 16)).level(), 1);
  EXPECT_EQ(model.loadOf(local(2026, 12, 17)).level(), 0);
}

TEST(MonthModel, ADayOffWithCardsDueHasLevelTwo) {
  // 19 December 2026 is a Saturday.
  const Availability weekdays = test::everyDay(AvailabilityWindow{540, 1260}).withDay(6, std::nullopt);
  const std::vector<UpcomingCard> cards{makeCard({.id = "a", .due = local(2026, 12, 19)})};
  const MonthModel model({.month = local(2026, 12, 1),
                          .now = local(2026, 12, 16, 8),
                          .cards = cards,
                          .events = kMonthNoEvents,
                          .availability = weekdays});
  const DayLoad load = model.loadOf(local(2026, 12, 19));
  EXPECT_TRUE(load.noWindow);
  // Without a window there are no minutes to divide by, so the ratio is a fixed 0.6 however little
  // is due.
  EXPECT_DOUBLE_EQ(load.ratio(), 0.6);
  EXPECT_EQ(load.level(), 2);
  // The next Saturday is off too but has no cards, so a day off alone gets no tint.
  EXPECT_EQ(model.loadOf(local(2026, 12, 26)).level(), 0);
}

TEST(MonthModel, GivesEachDayItsEventsAllDayFirstAndCountsThemAsBusy) {
  // The timed event comes first in the list to show that the model puts the all-day one in front.
  const std::vector<CalEvent> events{
      makeEvent(local(2026, 12, 21, 9), local(2026, 12, 21, 12), false, "Dienst"),
      makeEvent(local(2026, 12, 21), local(2026, 12, 22), true, "Kerstvakantie"),
  };
  const std::vector<UpcomingCard> cards;
  const MonthModel model({.month = local(2026, 12, 1),
                          .now = local(2026, 12, 16, 8),
                          .cards = cards,
                          .events = events,
                          .availability = test::everyDay(AvailabilityWindow{540, 1260})});
  const std::vector<const CalEvent*> day = model.eventsOf(local(2026, 12, 21));
  ASSERT_EQ(day.size(), 2u);
  EXPECT_EQ(day[0]->title(), "Kerstvakantie");
  EXPECT_EQ(day[1]->title(), "Dienst");
  // Only the timed event takes time away: 12 hours less 3. The all-day one leaves the window as it
  // is.
  EXPECT_EQ(model.loadOf(local(2026, 12, 21)).availableMinutes, 720 - 180);
  // The all-day event ends at midnight of the 22nd, which does not make it an event of that day.
  EXPECT_TRUE(model.eventsOf(local(2026, 12, 22)).empty());
}

}  // namespace
}  // namespace quorvel
