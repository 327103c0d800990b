/*
 * Checks how a day's cards, events, upcoming cards and availability are turned into the DayModel
 * that the day view shows. Small functions such as daySummary, isEvening, overloadWarning and
 * stepDay are tested on their own with hand-made values, and dayModelFor is tested for putting
 * them together. Now is passed in as a value, sometimes in UTC, because the model has to work in
 * local calendar days whatever form a time arrives in. One piece of state goes from one model to
 * the next: the ids of the open cards seen earlier, which a later call needs to tell ticked cards
 * from moved ones.
 */
#include "app/screens/today/day_view_model.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "app/services/local_time.h"
#include "tests/services/planning_fixtures.h"

namespace quorvel {
namespace {

using test::CardSpec;
using test::everyDay;
using test::local;
using test::makeCard;
using test::makeEvent;

const QDateTime kDayModelToday = local(2026, 12, 16);  // a Wednesday
const std::vector<UpcomingCard> kNoDayCards;
const std::vector<CalEvent> kNoDayEvents;

// The completion sits in the inner card, so both layers are copied, changed and rebuilt. The flag
// and the moment are set together, since the count of cards done today depends on the moment.
UpcomingCard completedAt(const UpcomingCard& card, const QDateTime& at) {
  UpcomingCard::Fields f = card.fields();
  QuorvelCard::Fields c = f.card.fields();
  c.completed = true;
  c.completedAt = at;
  f.card = QuorvelCard(c);
  return UpcomingCard(f);
}

TEST(DaySummary, JoinsTheCountsThatApply) {
  struct Case {
    int open;
    int planned;
    int due;
    QString want;
  };
  // Parts that are zero are left out, and when all are zero one fixed text takes their place.
  // Singular and plural are chosen per part, and whole hours drop their minutes: 120 is "2 u", 75
  // is "1 u 15".
  const Case cases[] = {
      {0, 0, 0, "Niets gepland"},
      {3, 75, 1, "3 taken · 1 u 15 gepland · 1 deadline"},
      {1, 0, 2, "1 taak · 2 deadlines"},
      {2, 120, 0, "2 taken · 2 u gepland"},
      {1, 45, 0, "1 taak · 45 min gepland"},
  };
  for (const Case& c : cases) {
    // Only the counts are filled in, so this tests the wording apart from the way splitAgenda
    // counts.
    DayAgenda agenda;
    agenda.openCount = c.open;
    agenda.plannedMinutes = c.planned;
    agenda.dueCount = c.due;
    EXPECT_EQ(daySummary(agenda), c.want);
  }
}

TEST(DaySummary, CountsTheDaysCardsThroughTheAgenda) {
  // Three open cards: a, b and the one that is only due, which also counts as the deadline. The
  // planned time is 45 + 30 = 75 minutes, as the done card's hour is left out. Card b is sent in
  // UTC and must still fall on this day.
  const std::vector<UpcomingCard> cards{
      makeCard({.id = "a", .start = local(2026, 12, 16, 9), .minutes = 45}),
      makeCard({.id = "b", .start = local(2026, 12, 16, 11).toUTC(), .minutes = 30}),
      makeCard({.id = "done", .start = local(2026, 12, 16, 13), .minutes = 60, .done = true}),
      makeCard({.id = "due", .due = local(2026, 12, 16)}),
  };
  const DayModel model = dayModelFor({.date = kDayModelToday,
                                      .now = local(2026, 12, 16, 8),
                                      .dayCards = cards,
                                      .events = kNoDayEvents,
                                      .upcoming = kNoDayCards});
  EXPECT_EQ(model.summary, "3 taken · 1 u 15 gepland · 1 deadline");
  const DayModel empty = dayModelFor({.date = kDayModelToday,
                                      .now = local(2026, 12, 16, 8),
                                      .dayCards = kNoDayCards,
                                      .events = kNoDayEvents,
                                      .upcoming = kNoDayCards});
  EXPECT_EQ(empty.summary, "Niets gepland");
}

TEST(DayEvening, StartsAtTheLaterOfSixAndTheWindowsEnd) {
  struct Case {
    const char* name;
    QDateTime now;
    std::optional<AvailabilityWindow> window;
    bool want;
  };
  // The evening begins at the later of 18:00 and the window's end, with that minute included. A
  // window to 17:00 still waits for 18:00, and one to midnight ends at 1440, which 23:59 (1439)
  // does not reach. A day off has no end to wait for. The evening is also tied to the day shown,
  // so 23:00 on the day before does not count.
  const Case cases[] = {
      {"window to 20:00, at 18:30", local(2026, 12, 16, 18, 30), AvailabilityWindow{540, 1200}, false},
      {"window to 20:00, at 19:59", local(2026, 12, 16, 19, 59), AvailabilityWindow{540, 1200}, false},
      {"window to 20:00, at 20:00", local(2026, 12, 16, 20), AvailabilityWindow{540, 1200}, true},
      {"window to 17:00, at 17:30", local(2026, 12, 16, 17, 30), AvailabilityWindow{540, 1020}, false},
      {"window to 17:00, at 18:00", local(2026, 12, 16, 18), AvailabilityWindow{540, 1020}, true},
      {"window to midnight, at 23:59", local(2026, 12, 16, 23, 59), AvailabilityWindow{540, 1440}, false},
      {"day off, at 17:59", local(2026, 12, 16, 17, 59), std::nullopt, false},
      {"day off, at 18:00", local(2026, 12, 16, 18), std::nullopt, true},
      {"now in UTC", local(2026, 12, 16, 18).toUTC(), std::nullopt, true},
      {"another day", local(2026, 12, 15, 23), std::nullopt, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isEvening(kDayModelToday, c.now, c.window), c.want) << c.name;
}

// Also used for loads that fit: whether a day is over-full follows from the two numbers, as the 60
// of 120 minutes below shows.
DayLoad overFull(int work, int available) { return {.plannedMinutes = work, .availableMinutes = available}; }

TEST(OverloadBanner, NamesTheDayItselfWhenFoldedElseTheFirstFullDayOfTheWeekAhead) {
  const QDateTime now = local(2026, 12, 16, 8);
  const DayLoad fine = overFull(60, 120);
  const DayLoad full = overFull(180, 120);
  struct Case {
    const char* name;
    QDateTime day;
    DayLoad dayLoad;
    bool folded;
    std::map<int, DayLoad> ahead;  // by days after the day; others are fine
    std::optional<QString> want;
    std::optional<int> tapDay;
    // How many days ahead were asked for. It pins down that the search stops at the first full
    // day, goes no further than seven days and is skipped when the day itself is named.
    int loadsRead;
  };
  // The day's own overload is named only when folded is set, and then it includes the advice to
  // move the excess, 180 - 120 = 60 minutes. Later days are named without that advice. Full means
  // strictly more work than time: 121 of 120 warns and 120 of 120 does not. A load with noWindow
  // never warns, however much is planned.
  const Case cases[] = {
      {"today full, folded",
       kDayModelToday,
       full,
       true,
       {},
       "Vandaag is te vol: 3 u te doen, 2 u beschikbaar. Schuif er 1 u door.",
       std::nullopt,
       0},
      {"today full, unfolded: the briefing tells", kDayModelToday, full, false, {}, std::nullopt, std::nullopt, 7},
      {"today full, unfolded, a later day full",
       kDayModelToday,
       full,
       false,
       {{2, overFull(150, 120)}},
       "Vrijdag is te vol: 2 u 30 te doen, 2 u beschikbaar.",
       2,
       2},
      {"another day full, folded",
       local(2026, 12, 17),
       full,
       true,
       {},
       "Donderdag is te vol: 3 u te doen, 2 u beschikbaar. Schuif er 1 u door.",
       std::nullopt,
       0},
      {"the fourth day",
       kDayModelToday,
       fine,
       true,
       {{4, full}, {6, full}},
       "Zondag is te vol: 3 u te doen, 2 u beschikbaar.",
       4,
       4},
      {"one minute over",
       kDayModelToday,
       fine,
       false,
       {{7, overFull(121, 120)}},
       "Woensdag is te vol: 2 u 1 te doen, 2 u beschikbaar.",
       7,
       7},
      {"exactly full",
       kDayModelToday,
       overFull(120, 120),
       true,
       {{1, overFull(120, 120)}},
       std::nullopt,
       std::nullopt,
       7},
      {"the eighth day is not looked at", kDayModelToday, fine, true, {{8, full}}, std::nullopt, std::nullopt, 7},
      {"a day off is never over-full",
       kDayModelToday,
       {.plannedMinutes = 300, .noWindow = true},
       true,
       {{3, {.plannedMinutes = 300, .noWindow = true}}},
       std::nullopt,
       std::nullopt,
       7},
  };
  for (const Case& c : cases) {
    int reads = 0;
    // Stands in for the real load calculation: it counts the calls, checks that the day asked for
    // is at local midnight, and answers from the case's table with a load that fits as the
    // default.
    const auto loadOf = [&](const QDateTime& day) {
      ++reads;
      EXPECT_EQ(day.time(), QTime(0, 0)) << c.name;
      // Turns the date back into a number of days after the day shown, the key of the table.
      // Calendar days are counted, not hours, so a clock change cannot shift the key.
      const auto it = c.ahead.find(int(c.day.date().daysTo(day.date())));
      return it == c.ahead.end() ? fine : it->second;
    };
    const auto warning = overloadWarning(c.day, now, c.dayLoad, c.folded, loadOf);
    EXPECT_EQ(warning ? std::optional(warning->message) : std::nullopt, c.want) << c.name;
    // A warning about the day itself has no day to tap through to, so its day stays empty.
    const std::optional<QDateTime> tap = c.tapDay ? std::optional(stepDay(c.day, *c.tapDay)) : std::nullopt;
    EXPECT_EQ(warning ? warning->day : std::nullopt, tap) << c.name;
    EXPECT_EQ(reads, c.loadsRead) << c.name;
  }
}

TEST(OverloadBanner, ReadsTheLoadsOfTheUpcomingCards) {
  const Availability oneHour = everyDay(AvailabilityWindow{540, 600});
  // Two hours of work against a window of one hour makes this day over-full, as the card in
  // upcoming does for Sunday.
  const std::vector<UpcomingCard> dayCards{makeCard({.id = "today", .due = local(2026, 12, 16), .minutes = 120})};
  const std::vector<UpcomingCard> upcoming{makeCard({.id = "sunday", .due = local(2026, 12, 20), .minutes = 120})};
  const QDateTime now = local(2026, 12, 16, 8);
  const DayModel unfolded = dayModelFor({.date = kDayModelToday,
                                         .now = now,
                                         .dayCards = dayCards,
                                         .events = kNoDayEvents,
                                         .upcoming = upcoming,
                                         .availability = oneHour});
  ASSERT_TRUE(unfolded.overload);
  // The current day is over-full as well, but with the briefing unfolded it is passed over and the
  // banner names the first full day ahead.
  EXPECT_EQ(unfolded.overload->message, "Zondag is te vol: 2 u te doen, 1 u beschikbaar.");
  EXPECT_EQ(unfolded.overload->day, local(2026, 12, 20));
  const DayModel folded = dayModelFor({.date = kDayModelToday,
                                       .now = now,
                                       .dayCards = dayCards,
                                       .events = kNoDayEvents,
                                       .upcoming = upcoming,
                                       .availability = oneHour,
                                       .briefingFolded = true});
  ASSERT_TRUE(folded.overload);
  EXPECT_EQ(folded.overload->message, "Vandaag is te vol: 2 u te doen, 1 u beschikbaar. Schuif er 1 u door.");
  // The message is about the day already on screen, so there is nowhere to go.
  EXPECT_EQ(folded.overload->day, std::nullopt);
  // Seen from yesterday, today is one of the days ahead, and it also carries what is overdue.
  const std::vector<UpcomingCard> overdue{makeCard({.id = "late", .due = local(2026, 12, 10), .minutes = 120})};
  // The day shown is the 15th while now is the 16th. The card was due on the 10th, yet its two
  // hours count on the current day, the first one after the day shown.
  const DayModel yesterday = dayModelFor({.date = local(2026, 12, 15),
                                          .now = now,
                                          .dayCards = kNoDayCards,
                                          .events = kNoDayEvents,
                                          .upcoming = overdue,
                                          .availability = oneHour});
  ASSERT_TRUE(yesterday.overload);
  EXPECT_EQ(yesterday.overload->message, "Woensdag is te vol: 2 u te doen, 1 u beschikbaar.");
  EXPECT_EQ(yesterday.overload->day, kDayModelToday);
  // An event over Sunday's whole hour leaves nothing available there.
  const std::vector<CalEvent> events{makeEvent(local(2026, 12, 20, 9), local(2026, 12, 20, 10))};
  const DayModel busy = dayModelFor({.date = kDayModelToday,
                                     .now = now,
                                     .dayCards = kNoDayCards,
                                     .events = events,
                                     .upcoming = upcoming,
                                     .availability = oneHour});
  ASSERT_TRUE(busy.overload);
  EXPECT_EQ(busy.overload->message, "Zondag is te vol: 2 u te doen, 0 min beschikbaar.");
}

// The days whose length is not 24 hours in the running zone, in 2026 and 2027.
std::vector<QDate> clockChangeDays() {
  std::vector<QDate> days;
  // Half-open range: it stops before the first day of 2028, which covers both years whole.
  for (QDate d(2026, 1, 1); d < QDate(2028, 1, 1); d = d.addDays(1)) {
    // Compares the distance between two midnights as instants. A day that loses an hour measures
    // 82,800,000 ms instead of 86,400,000.
    const auto [start, end] = dayBoundsMsecs(d);
    if (end - start != 86'400'000) days.push_back(d);
  }
  return days;
}

TEST(DayStepping, GivesTheNextCalendarDayAtLocalMidnight) {
  std::vector<QDate> days = clockChangeDays();
  // Fixed dates are added because a zone without clock changes gives an empty list. They cover
  // month ends, a leap day, the turn of the year and the two days in 2026 on which European clocks
  // change.
  for (const QDate d : {QDate(2026, 3, 1), QDate(2028, 3, 1), QDate(2026, 2, 28), QDate(2028, 2, 29),
                        QDate(2026, 12, 31), QDate(2026, 3, 29), QDate(2026, 10, 25)}) {
    days.push_back(d);
  }
  for (const QDate d : days) {
    const QDateTime day = localMidnight(d);
    // One step back and one forward for the arrows between days, seven for the reach of the
    // overload search and nine for the end of the events window.
    for (const int n : {-1, 1, 7, 9}) {
      const QDateTime next = stepDay(day, n);
      const QDate want = d.addDays(n);
      // Compared as instants, since adding n times 24 hours would be an hour off across a clock
      // change.
      EXPECT_EQ(localDate(next), want) << d.toString(Qt::ISODate).toStdString() << " " << n;
      // The first moment of that date: midnight, or where the clock lands when it skips midnight.
      EXPECT_EQ(instantMsecs(next), dayBoundsMsecs(want).first) << d.toString(Qt::ISODate).toStdString() << " " << n;
      EXPECT_LT(next.time(), QTime(2, 0)) << d.toString(Qt::ISODate).toStdString() << " " << n;
    }
    // The day's events window ends nine calendar days on, whatever the clock does between.
    EXPECT_EQ(localDate(eventsRange(day).second), d.addDays(9));
    EXPECT_EQ(localDate(eventsRange(day).first), d);
  }
  // Here the dates are written out, so that they do not lean on addDays as the expected values in
  // the loop do.
  EXPECT_EQ(stepDay(localMidnight(QDate(2026, 3, 1)), -1).date(), QDate(2026, 2, 28));
  EXPECT_EQ(stepDay(localMidnight(QDate(2028, 3, 1)), -1).date(), QDate(2028, 2, 29));
  EXPECT_EQ(stepDay(localMidnight(QDate(2026, 2, 28)), 1).date(), QDate(2026, 3, 1));
}

// A day outside 1 January 2020 to 1 January 2100 is brought back to the nearest end of that range;
// the last line checks that the end itself is left as it is.
TEST(DayStepping, ThePickerStartsInsideItsRange) {
  EXPECT_EQ(pickerStartDate(local(2026, 12, 16)), QDate(2026, 12, 16));
  EXPECT_EQ(pickerStartDate(local(2019, 12, 31)), QDate(2020, 1, 1));
  EXPECT_EQ(pickerStartDate(local(2100, 1, 2)), QDate(2100, 1, 1));
  EXPECT_EQ(pickerStartDate(local(2100, 1, 1)), QDate(2100, 1, 1));
}

TEST(DayModel, DerivesTodaysPartsAndLeavesThemOutOnOtherDays) {
  // One card per rule: an early block, a deadline before it, a card ticked off today (in UTC) and
  // one planned for today but ticked off the evening before.
  const std::vector<UpcomingCard> cards{
      makeCard({.id = "early", .start = local(2026, 12, 16, 7), .minutes = 30}),
      makeCard({.id = "deadline", .title = "Aangifte", .due = local(2026, 12, 16, 5, 30)}),
      completedAt(makeCard({.id = "done", .start = local(2026, 12, 16, 9), .minutes = 30}),
                  local(2026, 12, 16, 9, 40).toUTC()),
      completedAt(makeCard({.id = "done-before", .start = local(2026, 12, 16, 10), .minutes = 30}),
                  local(2026, 12, 15, 21)),
  };
  const std::vector<UpcomingCard> upcoming{makeCard({.id = "pick", .due = local(2026, 12, 16), .priority = 3})};
  const std::vector<CalEvent> events{
      makeEvent(local(2026, 12, 16), local(2026, 12, 17), true, "Verjaardag"),
      makeEvent(local(2026, 12, 16, 12), local(2026, 12, 16, 13), false, "Lunch"),
  };
  // The same cards, events and upcoming cards are used for the three models, so the differences
  // come from the day and now alone.
  const auto at = [&](const QDateTime& day, const QDateTime& now) {
    return dayModelFor({.date = day, .now = now, .dayCards = cards, .events = events, .upcoming = upcoming});
  };
  const DayModel morning = at(kDayModelToday, local(2026, 12, 16, 10));
  EXPECT_TRUE(morning.isToday);
  EXPECT_EQ(morning.firstMinute, 300);  // the deadline at 05:30 lies before the first block
  // Done cards keep their block. The deadline has no start time and therefore gets none.
  EXPECT_EQ(morning.layout.blocks.size(), 3u);
  EXPECT_EQ(morning.layout.events.size(), 1u);
  // Minutes 720 to 780 are the lunch. The all-day birthday goes to its own list and does not make
  // the day busy.
  EXPECT_EQ(morning.busy, (std::vector<MinuteInterval>{{720, 780}}));
  ASSERT_EQ(morning.allDay.size(), 1u);
  EXPECT_EQ(morning.allDay[0]->title(), "Verjaardag");
  ASSERT_EQ(morning.focusPicks.size(), 1u);
  // The pick has a due date but no start time.
  EXPECT_TRUE(morning.picksNeedTime);
  // Counts by the moment of completion, not by the planned day, so the card ticked off on the 15th
  // is left out.
  EXPECT_EQ(morning.doneToday, 1);
  // The card at 07:00 is still open.
  EXPECT_FALSE(morning.arcDone);
  EXPECT_EQ(morning.window, (AvailabilityWindow{540, 1260}));  // 09:00 to 21:00 while none is loaded
  EXPECT_FALSE(morning.evening);
  // Tomorrow's load is worked out for the evening only.
  EXPECT_EQ(morning.tomorrowLoad, std::nullopt);
  EXPECT_EQ(morning.tomorrow, local(2026, 12, 17));
  EXPECT_EQ(morning.dayLabel, "woensdag 16 december");

  // 21:00 is exactly the end of the default window, minute 1260, and already counts as evening.
  const DayModel evening = at(kDayModelToday, local(2026, 12, 16, 21));
  EXPECT_TRUE(evening.evening);
  EXPECT_TRUE(evening.tomorrowLoad.has_value());

  // The day shown is now the 17th while the cards are those of the 16th. They give no blocks, and
  // the deadline at 05:30 no longer pulls the grid up, so it starts at 06:00 again.
  const DayModel otherDay = at(local(2026, 12, 17), local(2026, 12, 16, 21));
  EXPECT_FALSE(otherDay.isToday);
  EXPECT_FALSE(otherDay.evening);
  EXPECT_TRUE(otherDay.focusPicks.empty());
  EXPECT_EQ(otherDay.firstMinute, 360);
  EXPECT_TRUE(otherDay.layout.blocks.empty());
}

// Compares the model's load for tomorrow with a direct loadForDay call over a large mixed set of
// cards, in case the model takes a shorter route that drops some of them.
TEST(DayModel, TomorrowsLoadIsTheFullLoadOfTheUpcomingCards) {
  // The fixed seed gives the same cards on each run of a build, so a failure can be repeated.
  std::mt19937 random(20261216);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  // For the last two dates, tomorrow is a day on which European clocks change.
  for (const QDate today : {QDate(2026, 12, 16), QDate(2026, 3, 28), QDate(2026, 10, 24)}) {
    std::vector<UpcomingCard> upcoming;
    for (int i = 0; i < 300; ++i) {
      // One card in four has no duration on average; the others take 15 to 120 minutes in steps of
      // 15.
      CardSpec spec{.id = QString::number(i), .minutes = pick(0, 3) ? std::optional(pick(1, 8) * 15) : std::nullopt};
      // Sent in UTC, at any quarter, midnight included.
      if (pick(0, 1)) spec.start = localMidnight(today.addDays(pick(-3, 4))).addSecs(pick(0, 95) * 900).toUTC();
      // About two thirds of the cards get a due date, from three days back to four days ahead. 95
      // * 900 seconds is 23:45, so the card stays on the chosen day, and quarter 0 is midnight
      // itself.
      if (pick(0, 2)) spec.due = localMidnight(today.addDays(pick(-3, 4))).addSecs(pick(0, 95) * 900).toUTC();
      spec.done = pick(0, 9) == 0;
      upcoming.push_back(makeCard(spec));
    }
    // 21:30, past the end of the default window, because the model leaves tomorrowLoad empty
    // before the evening.
    const QDateTime now = localMidnight(today).addSecs(21 * 3600 + 1800);
    const DayModel model = dayModelFor({.date = localMidnight(today),
                                        .now = now,
                                        .dayCards = kNoDayCards,
                                        .events = kNoDayEvents,
                                        .upcoming = upcoming});
    ASSERT_TRUE(model.tomorrowLoad) << today.toString(Qt::ISODate).toStdString();
    const DayLoad want = loadForDay(upcoming, model.tomorrow, defaultAvailability(), {}, now);
    EXPECT_EQ(model.tomorrowLoad->plannedMinutes, want.plannedMinutes) << today.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(model.tomorrowLoad->dueMinutes, want.dueMinutes) << today.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(model.tomorrowLoad->availableMinutes, want.availableMinutes);
    // Guards the comparison itself: two loads of zero would match without proving anything.
    EXPECT_GT(want.plannedMinutes + want.dueMinutes, 0);
  }
}

TEST(DayModel, TheArcIsDoneWhenEveryScheduledCardIsDone) {
  const std::vector<UpcomingCard> cards{
      completedAt(makeCard({.id = "a", .start = local(2026, 12, 16, 9)}), local(2026, 12, 16, 9, 30))};
  const DayModel model = dayModelFor({.date = kDayModelToday,
                                      .now = local(2026, 12, 16, 10),
                                      .dayCards = cards,
                                      .events = kNoDayEvents,
                                      .upcoming = kNoDayCards});
  // The only scheduled card is done. The model of an empty day below must not count as done,
  // although no open card is left there either.
  EXPECT_TRUE(model.arcDone);
  const DayModel empty = dayModelFor({.date = kDayModelToday,
                                      .now = local(2026, 12, 16, 10),
                                      .dayCards = kNoDayCards,
                                      .events = kNoDayEvents,
                                      .upcoming = kNoDayCards});
  EXPECT_FALSE(empty.arcDone);
}

// The view showed "b" open on the day; once it has left the day and stands open on tomorrow, the
// day is done but was not all ticked off. Ticked there (or, overdue, ticked and gone from the day
// and from the open cards), it counts as ticked.
TEST(DayModel, ADoneDayKnowsTickedFromMovedAway) {
  // Both cards start out open; the calls below change what became of "b".
  const std::vector<UpcomingCard> before{makeCard({.id = "a", .start = local(2026, 12, 16, 9)}),
                                         makeCard({.id = "b", .start = local(2026, 12, 16, 11)})};
  const auto model = [&](const std::vector<UpcomingCard>& cards, const std::vector<UpcomingCard>& upcoming,
                         const QSet<QString>& seen) {
    return dayModelFor({.date = kDayModelToday,
                        .now = local(2026, 12, 16, 10),
                        .dayCards = cards,
                        .events = kNoDayEvents,
                        .upcoming = upcoming,
                        .openSeen = &seen});
  };
  // The first model stands for what the view showed earlier. It gets an empty set, and the ids it
  // finds open become the input of the next ones.
  const QSet<QString> seen = openCardIds(model(before, before, {}).agenda);
  EXPECT_EQ(seen, (QSet<QString>{"a", "b"}));
  const UpcomingCard aDone = completedAt(before[0], local(2026, 12, 16, 9, 30));
  // The same id on the next day: a card is followed by its id, so a new start time does not make
  // it another card.
  const std::vector<UpcomingCard> bTomorrow{makeCard({.id = "b", .start = local(2026, 12, 17, 11)})};
  // Card "b" is missing from the day's cards but still open among the upcoming ones, so the day is
  // done without being ticked off whole.
  const DayModel moved = model({aDone}, bTomorrow, seen);
  EXPECT_TRUE(moved.arcDone);
  EXPECT_FALSE(moved.arcAllTicked);
  const DayModel ticked = model({aDone, completedAt(before[1], local(2026, 12, 16, 11, 30))}, {}, seen);
  EXPECT_TRUE(ticked.arcDone);
  EXPECT_TRUE(ticked.arcAllTicked);
  // Now "b" appears in neither list. No open card with that id is left, and that is taken as
  // ticked.
  const DayModel tickedAndGone = model({aDone}, {}, seen);
  EXPECT_TRUE(tickedAndGone.arcAllTicked);
}

}  // namespace
}  // namespace quorvel
