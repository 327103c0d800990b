/*
 * Checks the calculations behind the week screen: column widths, labels, day arithmetic, moving a
 * card to another day with its undo, chip text, load bars and the contents of one day column. Most
 * tests walk a table of cases, hand each to one function and compare the whole result, with the
 * case name or input printed on failure. Dates are built as local times and the day or current
 * moment is passed in as an argument. Cards and events come from the shared planning fixtures, so
 * a case spells out only the fields that matter to it.
 */
#include "app/screens/week/week_model.h"

#include <gtest/gtest.h>

#include "app/services/local_time.h"
#include "tests/services/planning_fixtures.h"

namespace quorvel {
namespace {

using test::local;
using test::makeCard;
using test::makeEvent;

// Copies the card's fields, swaps the role and builds a new card, so the cards compared in the
// drag test differ in role alone.
UpcomingCard weekCardWith(UpcomingCard card, BoardRole role) {
  UpcomingCard::Fields f = card.fields();
  f.role = role;
  return UpcomingCard(f);
}

TEST(WeekColumns, ShareTheWidthAboveTheMinimumAndScrollBelowIt) {
  struct Case {
    double available;
    WeekColumns want;
  };
  // The two cases without scrolling fit (available - 48) / 7: 952 / 7 = 136 and 896 / 7 = 128.
  // That makes 944 the narrowest width that still holds seven columns of 128. At 900 a share would
  // be under 122, so the width stays at 128 and the flag turns on.
  const Case cases[] = {
      {1000, {136, false}},
      {944, {128, false}},
      {900, {128, true}},
      {600, {128, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(weekColumns(c.available), c.want) << c.available;
}

TEST(WeekLabel, NamesTheMonthOnBothSidesOnlyWhenTheWeekSpansTwo) {
  struct Case {
    QDateTime monday;
    QString want;
  };
  // The end is Monday plus six days: 14 + 6 = 20 stays in one month, while 30 November and 28
  // December run into the next and name both. Crossing into a new year adds no year to the label.
  const Case cases[] = {
      {local(2026, 12, 14), "14 – 20 dec."},
      {local(2026, 11, 30), "30 nov. – 6 dec."},
      {local(2026, 12, 28), "28 dec. – 3 jan."},
  };
  for (const Case& c : cases) EXPECT_EQ(weekLabel(c.monday), c.want);
}

TEST(WeekDays, AreTheSevenMidnightsFromMondayAcrossAClockChange) {
  // The week of the spring change in Amsterdam; in UTC it is a week like any other.
  const std::array<QDateTime, 7> days = weekDays(local(2026, 3, 27, 15, 30));
  // The input is a Friday afternoon, so the function has to go back to Monday the 23rd and drop
  // the time. Comparing with startOfDay() checks the exact instant as well as the date.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(days[size_t(i)].date(), QDate(2026, 3, 23).addDays(i));
    EXPECT_EQ(days[size_t(i)], days[size_t(i)].date().startOfDay());
  }
  EXPECT_EQ(weekStep(local(2026, 3, 25, 15), 1), local(2026, 4, 1));
  // This direction catches a step made of 168 fixed hours: the skipped hour on 29 March would put
  // 1 April 00:00 back at 24 March 23:00, a day too early. Steps have to count calendar days. The
  // lines around it show that the time of day is dropped and that a year end is crossed.
  EXPECT_EQ(weekStep(local(2026, 4, 1), -1), local(2026, 3, 25));
  EXPECT_EQ(weekStep(local(2026, 12, 30, 9), 1), local(2027, 1, 6));
}

// A start decides alone when there is one; the due date counts only without it. The day runs from
// its midnight up to, but not including, the next, so 23:59 belongs to it and 00:00 on the 17th
// does not.
TEST(WeekIsOnDay, ReadsTheStartOrElseTheDueDate) {
  const QDateTime wed = local(2026, 12, 16);
  struct Case {
    const char* name;
    test::CardSpec spec;
    bool want;
  };
  const Case cases[] = {
      {"start on the day", {.start = local(2026, 12, 16, 23, 59)}, true},
      {"start at the next midnight", {.start = local(2026, 12, 17)}, false},
      {"due only, at midnight", {.due = local(2026, 12, 16)}, true},
      {"start elsewhere, due on the day", {.start = local(2026, 12, 15, 10), .due = local(2026, 12, 16, 17)}, false},
      {"start on the day, due elsewhere", {.start = local(2026, 12, 16, 10), .due = local(2026, 12, 18)}, true},
      {"neither", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isOnDay(makeCard(c.spec), wed), c.want) << c.name;
}

// A moved start keeps its clock time. The due date follows only when the start would pass it: a
// start moved to the 17th at 10:00 lies after a due date on the 16th at 17:00, which becomes the
// 17th at 17:00. Moved to the 14th, the start is still ahead of it and the due date is left alone.
// Without a start the due date itself moves, and a card with neither gets a due date at midnight
// of the target day.
TEST(WeekCardDayMove, KeepsTheTimeOfDayAndMovesTheDueDateWhereItWouldFallBehind) {
  const QDateTime mon = local(2026, 12, 14);
  const QDateTime thu = local(2026, 12, 17);
  struct Case {
    const char* name;
    test::CardSpec spec;
    QDateTime day;
    std::optional<QDateTime> start;
    std::optional<QDateTime> due;
    QString label;
  };
  const Case cases[] = {
      {"start and due, later",
       {.start = local(2026, 12, 15, 10), .due = local(2026, 12, 16, 17)},
       thu,
       local(2026, 12, 17, 10),
       local(2026, 12, 17, 17),
       "Verplaatst naar donderdag"},
      {"start and due, earlier",
       {.start = local(2026, 12, 15, 10), .due = local(2026, 12, 16, 17)},
       mon,
       local(2026, 12, 14, 10),
       std::nullopt,
       "Verplaatst naar maandag"},
      {"only a start",
       {.start = local(2026, 12, 15, 10)},
       thu,
       local(2026, 12, 17, 10),
       std::nullopt,
       "Verplaatst naar donderdag"},
      {"due only at midnight",
       {.due = local(2026, 12, 16)},
       thu,
       std::nullopt,
       local(2026, 12, 17),
       "Verplaatst naar donderdag"},
      {"due only, a server instant",
       {.due = local(2026, 12, 16, 17, 30).toUTC()},
       mon,
       std::nullopt,
       local(2026, 12, 14, 17, 30),
       "Verplaatst naar maandag"},
      {"neither", {}, thu, std::nullopt, local(2026, 12, 17), "Verplaatst naar donderdag"},
  };
  // The server instant case holds 16:30 UTC for 17:30 local time, so it passes only if the time of
  // day is read in local time before it is put on the new day.
  for (const Case& c : cases) {
    const CardDayMove move = cardDayMove(makeCard(c.spec), c.day);
    EXPECT_EQ(move.start, c.start) << c.name;
    EXPECT_EQ(move.due, c.due) << c.name;
    EXPECT_EQ(move.undoLabel, c.label) << c.name;
    // What is none is not sent and stays.
    EXPECT_EQ(move.apply.startAt.has_value(), c.start.has_value()) << c.name;
    // startAt is optional twice: the outer level says whether the field is sent, the inner one
    // which value it gets. The outer level must be checked before it is dereferenced.
    if (move.apply.startAt) EXPECT_EQ(move.apply.startAt->value(), c.start) << c.name;
    EXPECT_EQ(move.apply.dueDate, c.due) << c.name;
    EXPECT_FALSE(move.apply.clearDueDate) << c.name;
  }
  // A due date at midnight stands for the whole day, and it must still do so after the move.
  EXPECT_FALSE(hasTimeOfDay(*cardDayMove(makeCard({.due = local(2026, 12, 16)}), thu).due));
}

// Undo carries the old values of the fields the move changed and leaves the others unset, so that
// undoing does not write to a field the move left alone.
TEST(WeekCardDayMove, UndoRestoresWhatMovedAndClearsADueDateItCreated) {
  const QDateTime thu = local(2026, 12, 17);
  const CardDayMove both =
      cardDayMove(makeCard({.start = local(2026, 12, 15, 10), .due = local(2026, 12, 16, 17)}), thu);
  ASSERT_TRUE(both.undo.startAt);
  EXPECT_EQ(both.undo.startAt->value(), local(2026, 12, 15, 10));
  EXPECT_EQ(both.undo.dueDate, local(2026, 12, 16, 17));
  EXPECT_FALSE(both.undo.clearDueDate);

  const CardDayMove startOnly = cardDayMove(makeCard({.start = local(2026, 12, 15, 10)}), thu);
  EXPECT_FALSE(startOnly.undo.dueDate);
  EXPECT_FALSE(startOnly.undo.clearDueDate);

  // There is no old due date to write back here, so undo has to ask for clearing explicitly; an
  // unset dueDate alone would mean no change.
  const CardDayMove created = cardDayMove(makeCard({}), thu);
  EXPECT_FALSE(created.undo.startAt);
  EXPECT_FALSE(created.undo.dueDate);
  EXPECT_TRUE(created.undo.clearDueDate);

  const CardDayMove dueOnly = cardDayMove(makeCard({.due = local(2026, 12, 16)}), thu);
  EXPECT_FALSE(dueOnly.undo.startAt);
  EXPECT_EQ(dueOnly.undo.dueDate, local(2026, 12, 16));
}

// Being overdue wins over an earlier start. Otherwise a start on this day shows its time and
// length, with 30 minutes when none is set, and a due time shows only for a card due this day. A
// due date at midnight has no time to show, so its line stays empty.
TEST(WeekCardChipLine, ShowsLateTheStartWithItsLengthOrTheDueTime) {
  const QDateTime wed = local(2026, 12, 16);
  struct Case {
    const char* name;
    test::CardSpec spec;
    CardChipLine want;
  };
  const Case cases[] = {
      {"planned on the day", {.start = local(2026, 12, 16, 10), .minutes = 45}, {false, "10:00 · 45 min"}},
      {"planned without a length", {.start = local(2026, 12, 16, 14, 15)}, {false, "14:15 · 30 min"}},
      {"overdue", {.due = local(2026, 12, 15, 17)}, {true, "Te laat"}},
      {"planned earlier, overdue", {.start = local(2026, 12, 14, 9), .due = local(2026, 12, 15)}, {true, "Te laat"}},
      {"due today at a time", {.due = local(2026, 12, 16, 17)}, {false, "17:00"}},
      {"due today, the whole day", {.due = local(2026, 12, 16)}, {false, ""}},
      {"planned on another day, due later", {.start = local(2026, 12, 17, 9), .due = local(2026, 12, 18)}, {false, ""}},
  };
  for (const Case& c : cases) {
    const UpcomingCard card = makeCard(c.spec);
    // Both functions must agree for every case: if the check said yes for an empty text, the
    // estimated height would include a line that is not drawn.
    EXPECT_EQ(cardChipLine(card, wed), c.want) << c.name;
    // The chip heights are estimated from this without making the text.
    EXPECT_EQ(hasCardChipLine(card, wed), !c.want.text.isEmpty()) << c.name;
  }
}

// The fixture's default role may drag, so the last refusal comes from the card being done and not
// from its role.
TEST(WeekCanDragCard, RefusesCompletedCardsAndViewers) {
  const UpcomingCard open = makeCard({.due = local(2026, 12, 16)});
  EXPECT_TRUE(canDragCard(open));
  EXPECT_TRUE(canDragCard(weekCardWith(open, BoardRole::editor)));
  EXPECT_FALSE(canDragCard(weekCardWith(open, BoardRole::viewer)));
  EXPECT_FALSE(canDragCard(makeCard({.due = local(2026, 12, 16), .done = true})));
}

TEST(WeekLoadBar, FillsByRatioIsEmptyOnADayOffOrOverAndTurnsDangerWhenOver) {
  struct Case {
    const char* name;
    DayLoad load;
    LoadBarFill want;
  };
  // The fill is planned over available minutes: 300 / 600 = 0.5, while 700 / 600 is capped at 1
  // and sets the flag. A day off and a day that is over stay at 0 without the flag, even with 60
  // minutes of cards, since there is no available time to divide by.
  const Case cases[] = {
      {"empty", {.availableMinutes = 600}, {0, false, 1}},
      {"half", {.plannedMinutes = 300, .availableMinutes = 600}, {0.5, false, 1}},
      {"over", {.plannedMinutes = 700, .availableMinutes = 600}, {1, true, 4}},
      {"day off with cards", {.dueMinutes = 60, .noWindow = true}, {0, false, 2}},
      {"today after its window", {.plannedMinutes = 60, .dayOver = true}, {0, false, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(loadBarFill(c.load), c.want) << c.name;
  EXPECT_EQ(emptyColumnText({.noWindow = true}), "Geen tijd voor taken");
  EXPECT_EQ(emptyColumnText({.availableMinutes = 600}), "Niets gepland");
}

TEST(WeekColumnFor, ListsAllDayEventsFirstAndCountsTheLoadOfItsOwnCards) {
  const QDateTime wed = local(2026, 12, 16);
  // Overleg is listed before the all-day Verjaardag, so the column has to reorder them; Morgen
  // falls on the 17th and must be left out.
  const std::vector<CalEvent> events{
      makeEvent(local(2026, 12, 16, 9), local(2026, 12, 16, 10), false, "Overleg"),
      makeEvent(local(2026, 12, 16), local(2026, 12, 17), true, "Verjaardag"),
      makeEvent(local(2026, 12, 17, 9), local(2026, 12, 17, 10), false, "Morgen"),
  };
  const EventDays eventDays(events);
  const std::vector<UpcomingCard> cards{
      makeCard({.id = "a", .start = local(2026, 12, 16, 11), .minutes = 60}),
      makeCard({.id = "b", .due = local(2026, 12, 16, 17), .minutes = 30}),
  };
  const WeekColumn column =
      weekColumnFor(cards, wed, local(2026, 12, 16, 8), test::everyDay(AvailabilityWindow{540, 1260}), eventDays);
  EXPECT_TRUE(column.isToday);
  // Stops the test on a wrong count, because the next lines index into the list.
  ASSERT_EQ(column.events.size(), 2u);
  EXPECT_EQ(column.events[0]->title(), "Verjaardag");
  EXPECT_EQ(column.events[1]->title(), "Overleg");
  EXPECT_EQ(column.load.plannedMinutes, 60);
  EXPECT_EQ(column.load.dueMinutes, 30);
  // The window from 540 to 1260 is 09:00 to 21:00, or 720 minutes, and at 08:00 none of it has
  // passed. Only one hour comes off, so the all-day event does not use up the day.
  EXPECT_EQ(column.load.availableMinutes, 720 - 60);
  EXPECT_EQ(column.agenda.scheduled.size(), 1u);
  // Same current moment, next day's column: isToday compares the column's day with the moment
  // passed in.
  EXPECT_FALSE(
      weekColumnFor(cards, local(2026, 12, 17), local(2026, 12, 16, 8), defaultAvailability(), eventDays).isToday);
}

}  // namespace
}  // namespace quorvel
