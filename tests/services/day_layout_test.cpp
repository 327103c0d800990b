/*
 * Covers how cards and events are assigned to a day and placed on it: which events touch the day,
 * the merged busy minutes, the columns of overlapping blocks, the agenda's lists and the first
 * free slot. Membership of a day is decided by its real start and end, while positions are
 * wall-clock minutes from 0 to 1440, and much of the testing is about where the two differ. Small
 * helpers reduce results to titles, ids or Placed rows so that whole lists, including their order,
 * compare at once. A randomised test holds EventDays against a plain reference version and against
 * the free functions.
 */
#include "app/services/day_layout.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/services/planning_fixtures.h"

namespace quorvel {
namespace {

using test::amsterdamClock;
using test::CardSpec;
using test::kFallBack;
using test::kSpringForward;
using test::local;
using test::makeCard;
using test::makeEvent;
using test::utc;

const QDateTime kLayoutDay = local(2026, 6, 2);
// A layout holds pointers to its cards and events, so the tests keep the inputs in named objects
// that outlive it.
const std::vector<CalEvent> kNoEvents;

std::vector<QString> titles(const std::vector<CalEvent>& events) {
  std::vector<QString> out;
  for (const CalEvent& e : events) out.push_back(e.title());
  return out;
}

// Some queries give events by value and others by pointer; the overloads let both be compared with
// the same lists of titles.
std::vector<QString> titles(const std::vector<const CalEvent*>& events) {
  std::vector<QString> out;
  for (const CalEvent* e : events) out.push_back(e->title());
  return out;
}

std::vector<QString> ids(const std::vector<UpcomingCard>& cards) {
  std::vector<QString> out;
  for (const UpcomingCard& c : cards) out.push_back(c.card().id());
  return out;
}

TEST(DayLayout, EventsOfADay) {
  const std::vector<CalEvent> events{
      makeEvent(local(2026, 6, 2, 9), local(2026, 6, 2, 10), false, "morning"),
      makeEvent(local(2026, 6, 1, 23), local(2026, 6, 2, 1), false, "overnight-in"),
      makeEvent(local(2026, 6, 2, 23), local(2026, 6, 3, 1), false, "overnight-out"),
      makeEvent(local(2026, 6, 1, 22), local(2026, 6, 2, 0), false, "ends at midnight"),
      makeEvent(local(2026, 6, 3, 0), local(2026, 6, 3, 1), false, "starts at next midnight"),
      makeEvent(local(2026, 6, 1), local(2026, 6, 3), true, "two days"),
      makeEvent(local(2026, 6, 2), local(2026, 6, 2), true, "no day"),
      makeEvent(local(2026, 6, 2), local(2026, 6, 3), true, "one day"),
  };
  // Timed events keep the order they came in: "morning" precedes "overnight-in", which starts
  // earlier. The day includes its first instant and excludes its last, so an event ending at 00:00
  // belongs to the day before and one starting at the next 00:00 to the day after.
  EXPECT_EQ(titles(timedOn(events, kLayoutDay)), (std::vector<QString>{"morning", "overnight-in", "overnight-out"}));
  // The end date of an all-day event is exclusive. With equal start and end it covers no day at
  // all, and on 3 June the two-day event is already over.
  EXPECT_EQ(titles(allDayOn(events, kLayoutDay)), (std::vector<QString>{"two days", "one day"}));
  EXPECT_EQ(titles(allDayOn(events, local(2026, 6, 3))), std::vector<QString>{});
  // A day given at any time of day is that date.
  EXPECT_EQ(titles(allDayOn(events, local(2026, 6, 1, 18))), (std::vector<QString>{"two days"}));
}

TEST(DayLayout, AllDayEventsAcrossTheClockChange) {
  // Covers 28 and 29 March. The clock change between its two midnights must not stretch it into
  // the 30th.
  const std::vector<CalEvent> events{makeEvent(local(2026, 3, 28), local(2026, 3, 30), true, "weekend")};
  EXPECT_EQ(allDayOn(events, local(2026, 3, 29, 12)).size(), 1u);
  EXPECT_EQ(allDayOn(events, local(2026, 3, 30)).size(), 0u);
}

TEST(DayLayout, BusyIntervals) {
  struct Case {
    const char* name;
    std::vector<CalEvent> events;
    QDateTime day;
    std::vector<MinuteInterval> want;
  };
  // Touching events merge, so 540 to 600 and 600 to 660 become one interval whatever their input
  // order. An event over midnight is cut at 1440 on the first day and starts at 0 on the second.
  // Times are reduced to whole minutes first, so one lasting from 09:00:30 to 09:00:50 has length
  // 0 and disappears.
  const Case cases[] = {
      {"touching merge",
       {makeEvent(local(2026, 6, 2, 10), local(2026, 6, 2, 11)),
        makeEvent(local(2026, 6, 2, 9), local(2026, 6, 2, 10))},
       kLayoutDay,
       {{540, 660}}},
      {"overlap and contained",
       {makeEvent(local(2026, 6, 2, 9), local(2026, 6, 2, 12)), makeEvent(local(2026, 6, 2, 10), local(2026, 6, 2, 11)),
        makeEvent(local(2026, 6, 2, 13), local(2026, 6, 2, 14))},
       kLayoutDay,
       {{540, 720}, {780, 840}}},
      {"overnight, first day", {makeEvent(local(2026, 6, 2, 23), local(2026, 6, 3, 1))}, kLayoutDay, {{1380, 1440}}},
      {"overnight, second day", {makeEvent(local(2026, 6, 1, 23), local(2026, 6, 2, 1))}, kLayoutDay, {{0, 60}}},
      {"zero length", {makeEvent(local(2026, 6, 2, 9), local(2026, 6, 2, 9))}, kLayoutDay, {}},
      {"all-day ignored", {makeEvent(local(2026, 6, 2), local(2026, 6, 3), true)}, kLayoutDay, {}},
      {"seconds ignored", {makeEvent(local(2026, 6, 2, 9, 0, 30), local(2026, 6, 2, 9, 0, 50))}, kLayoutDay, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(busyIntervals(c.events, c.day), c.want) << c.name;
}

TEST(DayLayout, BusyIntervalsOnTheClockChangeDays) {
  // 01:00 to 04:00 local on the short day: the wall clock reads 60 to 240.
  const QDateTime shortDay = localMidnight(kSpringForward);
  const std::vector<CalEvent> spring{makeEvent(atMinute(shortDay, 60), atMinute(shortDay, 240))};
  // In Amsterdam only two hours pass between these ends, yet the interval keeps the 180 minutes
  // shown by the clock.
  EXPECT_EQ(busyIntervals(spring, shortDay), (std::vector<MinuteInterval>{{60, 240}}));
  // An event in UTC from 00:00 to 03:00 on the long day: 02:00 to 04:00 in Amsterdam (three hours).
  const QDateTime longDay = localMidnight(kFallBack);
  const std::vector<CalEvent> autumn{makeEvent(utc(2026, 10, 25, 0).toLocalTime(), utc(2026, 10, 25, 3).toLocalTime())};
  // In Amsterdam the event starts at 02:00 before the change and ends at 04:00 after it, so three
  // real hours fill only 120 minutes on the wall clock.
  EXPECT_EQ(busyIntervals(autumn, longDay),
            (std::vector<MinuteInterval>{amsterdamClock() ? MinuteInterval{120, 240} : MinuteInterval{0, 180}}));
  // Up to midnight of the short day's end.
  const std::vector<CalEvent> late{makeEvent(atMinute(shortDay, 1380), atMinute(shortDay, 1440))};
  EXPECT_EQ(busyIntervals(late, shortDay), (std::vector<MinuteInterval>{{1380, 1440}}));
  // The event ends at the instant the next day begins, so that day has to stay empty.
  EXPECT_EQ(busyIntervals(late, localMidnight(kSpringForward.addDays(1))), std::vector<MinuteInterval>{});
}

// The day's events as first described: instants against the day's window, minutes by minuteOfDay.
std::vector<MinuteInterval> referenceBusy(const std::vector<CalEvent>& events, const QDateTime& day,
                                          std::vector<QString>* timed) {
  const auto [start, end] = dayWindow(day);
  std::vector<MinuteInterval> pairs;
  for (const CalEvent& e : events) {
    // Compares instants, so the length of the day does not matter. An event that merely touches
    // either end of the window is left out.
    if (e.allDay() || !(e.end() > start && e.start() < end)) continue;
    // Recorded before the length check below: an event with no minutes to show still counts as an
    // event of the day.
    timed->push_back(e.title());
    const int s = minuteOfDay(e.start(), day);
    const int f = minuteOfDay(e.end(), day);
    // Around a repeated hour the end can read earlier than the start: from the first 02:50 to the
    // second 02:10 gives 170 and 130. Such an event adds no busy time.
    if (s < f) pairs.emplace_back(s, f);
  }
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<MinuteInterval> merged;
  for (const auto& p : pairs) {
    // Relies on the sort above: each interval needs comparing only with the last merged one. Using
    // <= also joins intervals that touch.
    if (!merged.empty() && p.first <= merged.back().second) {
      // The maximum is needed for contained events: after 540 to 720, an event from 600 to 660
      // must not pull the end back to 660.
      merged.back().second = std::max(merged.back().second, p.second);
    } else {
      merged.push_back(p);
    }
  }
  return merged;
}

TEST(DayLayout, EventDaysMatchInstantsAroundTheClockChanges) {
  // A fixed seed keeps the generator's sequence the same on each run, so a failure can be
  // repeated.
  std::mt19937 random(2026);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  // Amsterdam's changes, then Havana's and Santiago's at midnight.
  for (const QDate centre : {kSpringForward, kFallBack, QDate(2026, 3, 8), QDate(2026, 11, 1), QDate(2026, 9, 6)}) {
    std::vector<CalEvent> events;
    for (int i = 0; i < 400; ++i) {
      // Instants on a 5-minute grid, read in local time as the repository does.
      const QDateTime start = localMidnight(centre).addSecs(60 * 5 * pick(-600, 600));
      // Starts lie within 50 hours of the centre's midnight, and lengths run from 0 to 2000
      // minutes, over 33 hours, so many events cross one or more midnights. About one in 21 is
      // all-day. The index as title shows exactly which events a day returned, and in what order.
      events.push_back(makeEvent(start, start.addSecs(60 * 5 * pick(0, 400)), pick(0, 20) == 0, QString::number(i)));
    }
    // Built once per centre and then asked for seven days, so one day's answer must not disturb
    // the next.
    const EventDays days(events);
    for (int offset = -3; offset <= 3; ++offset) {
      const QDateTime day = localMidnight(centre.addDays(offset));
      std::vector<QString> timed;
      // referenceBusy also fills timed, which the next check reads, so this call has to come
      // first.
      EXPECT_EQ(days.busyIntervals(day), referenceBusy(events, day, &timed)) << offset;
      EXPECT_EQ(titles(days.timedOn(day)), timed) << offset;
      EXPECT_EQ(titles(days.timedOn(day)), titles(timedOn(events, day)));
    }
  }
}

// A flat copy of a placed card or event, with its id or title in place of the pointer. Comparing
// these rows checks position, column and column count together.
struct Placed {
  QString id;
  int start, end, column, columns;
  friend bool operator==(const Placed&, const Placed&) = default;
};

std::vector<Placed> placed(const DayLayout& layout) {
  std::vector<Placed> out;
  // Cards come before events here, so expected rows list the cards first even when an event starts
  // earlier.
  for (const auto& b : layout.blocks) out.push_back({b.card->card().id(), b.start, b.end, b.column, b.columns});
  for (const auto& e : layout.events) out.push_back({e.event->title(), e.start, e.end, e.column, e.columns});
  return out;
}

// GoogleTest finds this through the namespace of Placed, so it has to stay next to that type;
// failures then print readable rows instead of raw bytes.
void PrintTo(const Placed& p, std::ostream* os) {
  *os << p.id.toStdString() << " " << p.start << "-" << p.end << " col " << p.column << "/" << p.columns;
}

TEST(DayLayout, LayoutDay) {
  const auto card = [](const char* id, int h, int m, std::optional<int> minutes) {
    return makeCard({.id = id, .start = local(2026, 6, 2, h, m), .minutes = minutes});
  };
  struct Case {
    const char* name;
    std::vector<UpcomingCard> cards;
    std::vector<CalEvent> events;
    std::vector<Placed> want;
  };
  // At equal starts the longer card takes column 0. The column count belongs to the whole
  // overlapping group, and a column is free again once its block ends: y at 630 reuses the one x
  // left at 600. Unlike busy intervals, touching blocks start a new group. A card without minutes
  // gets 30 and one with 0 gets 1, whereas an event without length gets 15, cut at 1440: 1430 + 15
  // becomes 1440.
  const Case cases[] = {
      {"longer first",
       {card("short", 10, 0, 30), card("long", 10, 0, 60)},
       {},
       {{"long", 600, 660, 0, 2}, {"short", 600, 630, 1, 2}}},
      {"touching starts a new group",
       {card("a", 10, 0, 60), card("b", 11, 0, 60)},
       {},
       {{"a", 600, 660, 0, 1}, {"b", 660, 720, 0, 1}}},
      {"column reused",
       {card("big", 9, 0, 180), card("x", 9, 30, 30), card("y", 10, 30, 30)},
       {},
       {{"big", 540, 720, 0, 2}, {"x", 570, 600, 1, 2}, {"y", 630, 660, 1, 2}}},
      {"default duration and zero",
       {card("none", 8, 0, std::nullopt), card("zero", 12, 0, 0)},
       {},
       {{"none", 480, 510, 0, 1}, {"zero", 720, 721, 0, 1}}},
      {"past midnight ends at 1440", {card("late", 23, 30, 120)}, {}, {{"late", 1410, 1440, 0, 1}}},
      {"no start skipped", {makeCard({.id = "loose", .due = local(2026, 6, 2, 12)})}, {}, {}},
      {"events beside cards",
       {card("c", 9, 0, 60)},
       {makeEvent(local(2026, 6, 2, 9, 30), local(2026, 6, 2, 10, 30), false, "meet"),
        makeEvent(local(2026, 6, 2, 23, 50), local(2026, 6, 2, 23, 50), false, "zero"),
        makeEvent(local(2026, 6, 2, 14), local(2026, 6, 2, 14), false, "blip")},
       {{"c", 540, 600, 0, 2}, {"meet", 570, 630, 1, 2}, {"blip", 840, 855, 0, 1}, {"zero", 1430, 1440, 0, 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(placed(layoutDay(c.cards, c.events, kLayoutDay)), c.want) << c.name;
}

TEST(DayLayout, LayoutOnTheClockChangeDays) {
  // The short day: a card at 02:30 sits at 03:30 (210) in Amsterdam, beside an event from 01:00
  // to 04:00; a card at 23:30 runs to 1440.
  const QDateTime spring = localMidnight(kSpringForward);
  const std::vector<UpcomingCard> cards{makeCard({.id = "gap", .start = atMinute(spring, 150), .minutes = 60}),
                                        makeCard({.id = "late", .start = atMinute(spring, 1410), .minutes = 60})};
  const std::vector<CalEvent> events{makeEvent(atMinute(spring, 60), atMinute(spring, 240), false, "night")};
  const int gap = amsterdamClock() ? 210 : 150;
  // The event begins at 60 and so takes column 0, with the card beside it in column 1. The late
  // card would end at 1470 and is cut at 1440.
  EXPECT_EQ(placed(layoutDay(cards, events, spring)),
            (std::vector<Placed>{{"gap", gap, gap + 60, 1, 2}, {"late", 1410, 1440, 0, 1}, {"night", 60, 240, 0, 2}}));
  // The long day: the hour between 02:00 and 03:00 comes twice; both read as minutes 120 to 180.
  const QDateTime autumn = localMidnight(kFallBack);
  // Picks the UTC instant that reads 02:15 in the running zone; in Amsterdam that is the second
  // 02:15 of the night, one hour after the first card's start.
  const QDateTime second = utc(2026, 10, 25, amsterdamClock() ? 1 : 2, 15);
  const std::vector<UpcomingCard> twice{makeCard({.id = "first", .start = atMinute(autumn, 135), .minutes = 30}),
                                        makeCard({.id = "second", .start = second, .minutes = 30})};
  // The cards do not overlap in real time in Amsterdam, but both sit at 135 to 165, so they need
  // two columns to stay readable.
  EXPECT_EQ(placed(layoutDay(twice, kNoEvents, autumn)),
            (std::vector<Placed>{{"first", 135, 165, 0, 2}, {"second", 135, 165, 1, 2}}));
}

TEST(DayLayout, DaysWhoseClockChangesAtMidnight) {
  // Havana skips midnight on 8 March 2026 (00:00 -05 becomes 01:00 -04) and repeats it on
  // 1 November (01:00 -04 becomes 00:00 -05); Santiago skips it on 6 September (-04 to -03).
  struct Case {
    const char* zone;
    const char* name;
    QDateTime start;  // instants of the event, read in local time as the repository does
    QDateTime end;
    QDate date;
    QDateTime dayStart;
    std::vector<Placed> onDay;
    std::vector<Placed> onDayBefore;
  };
  const QDate repeated(2026, 11, 1);
  const QDate havanaSkip(2026, 3, 8);
  const QDate santiagoSkip(2026, 9, 6);
  // Between Havana's two midnights an hour passes while both ends read minute 0, so the event gets
  // the 15 minutes of one without length. On a day whose midnight is skipped the day starts at
  // 01:00: an event from that instant sits at 60, and one ending there fills the previous day up
  // to 1440.
  const Case cases[] = {
      {"America/Havana",
       "first midnight to the second",
       utc(2026, 11, 1, 4),
       utc(2026, 11, 1, 5),
       repeated,
       utc(2026, 11, 1, 4),
       {{"e", 0, 15, 0, 1}},
       {}},
      {"America/Havana",
       "from the second midnight",
       utc(2026, 11, 1, 5),
       utc(2026, 11, 1, 6),
       repeated,
       utc(2026, 11, 1, 4),
       {{"e", 0, 60, 0, 1}},
       {}},
      {"America/Havana",
       "up to the first midnight",
       utc(2026, 11, 1, 3),
       utc(2026, 11, 1, 4),
       repeated,
       utc(2026, 11, 1, 4),
       {},
       {{"e", 1380, 1440, 0, 1}}},
      {"America/Havana",
       "up to the skipped midnight",
       utc(2026, 3, 8, 4),
       utc(2026, 3, 8, 5),
       havanaSkip,
       utc(2026, 3, 8, 5),
       {},
       {{"e", 1380, 1440, 0, 1}}},
      {"America/Havana",
       "from the skipped midnight",
       utc(2026, 3, 8, 5),
       utc(2026, 3, 8, 6),
       havanaSkip,
       utc(2026, 3, 8, 5),
       {{"e", 60, 120, 0, 1}},
       {}},
      {"America/Santiago",
       "up to the skipped midnight",
       utc(2026, 9, 6, 3),
       utc(2026, 9, 6, 4),
       santiagoSkip,
       utc(2026, 9, 6, 4),
       {},
       {{"e", 1380, 1440, 0, 1}}},
  };
  const std::vector<UpcomingCard> noCards;
  int ran = 0;
  for (const Case& c : cases) {
    // The expected positions hold only in the zone a row names, so a row runs just when TZ is set
    // to exactly that name.
    if (qEnvironmentVariable("TZ") != QLatin1String(c.zone)) continue;
    ++ran;
    const std::vector<CalEvent> events{makeEvent(c.start.toLocalTime(), c.end.toLocalTime(), false, "e")};
    const QDateTime day = localMidnight(c.date);
    // Compares instants: the day has to begin at the first of two midnights, or at 01:00 local
    // time when midnight does not exist.
    EXPECT_EQ(dayWindow(day).first, c.dayStart) << c.name;
    EXPECT_EQ(placed(layoutDay(noCards, events, day)), c.onDay) << c.name;
    EXPECT_EQ(placed(layoutDay(noCards, events, localMidnight(c.date.addDays(-1)))), c.onDayBefore) << c.name;
  }
  // Without this a run in another zone would pass although nothing had been checked.
  if (ran == 0) GTEST_SKIP() << "no cases for this zone";
}

TEST(DayLayout, LayoutKeepsGroupOrder) {
  // Blocks come group by group; the events list holds the same groups' events.
  const std::vector<UpcomingCard> cards{makeCard({.id = "late", .start = local(2026, 6, 2, 15), .minutes = 30}),
                                        makeCard({.id = "early", .start = local(2026, 6, 2, 8), .minutes = 30})};
  const std::vector<CalEvent> events{makeEvent(local(2026, 6, 2, 8), local(2026, 6, 2, 9), false, "e")};
  const DayLayout layout = layoutDay(cards, events, kLayoutDay);
  // ASSERT rather than EXPECT, because the lines below index into the blocks.
  ASSERT_EQ(layout.blocks.size(), 2u);
  EXPECT_EQ(layout.blocks[0].card->card().id(), "early");
  // Card and event both start at 480, but the event lasts 60 minutes against 30 and so takes the
  // first column. The input lists "late" first; the result follows the time of the groups.
  EXPECT_EQ(layout.blocks[0].column, 1);
  EXPECT_EQ(layout.events[0].column, 0);
  EXPECT_EQ(layout.blocks[1].card->card().id(), "late");
}

TEST(DayLayout, SplitAgenda) {
  const QDateTime now = local(2026, 6, 2, 12);
  const std::vector<UpcomingCard> cards{
      makeCard({.id = "planned-late", .start = local(2026, 6, 2, 15), .due = local(2026, 6, 2), .minutes = 45}),
      makeCard({.id = "planned-done", .start = local(2026, 6, 2, 9), .minutes = 60, .done = true}),
      makeCard({.id = "planned-early", .start = local(2026, 6, 2, 8), .due = local(2026, 5, 30)}),
      makeCard({.id = "due-17", .due = local(2026, 6, 2, 17)}),
      makeCard({.id = "due-day", .due = local(2026, 6, 2)}),
      makeCard({.id = "overdue", .due = local(2026, 5, 28, 10)}),
      makeCard({.id = "due-done", .due = local(2026, 6, 2, 11), .done = true}),
      makeCard({.id = "planned-yesterday", .start = local(2026, 6, 1, 9), .due = local(2026, 6, 2, 10)}),
      makeCard({.id = "tomorrow", .due = local(2026, 6, 3, 9)}),
  };
  const DayAgenda today = splitAgenda(cards, kLayoutDay, now);
  // Sorted by start, with the completed card kept in its place.
  EXPECT_EQ(ids(today.scheduled), (std::vector<QString>{"planned-early", "planned-done", "planned-late"}));
  // Sorted by due time, where a date without a time counts as midnight and so precedes 10:00.
  // Cards planned for this day are left out even when due, as are completed ones; a card planned
  // for yesterday comes back through its due date.
  EXPECT_EQ(ids(today.due), (std::vector<QString>{"overdue", "due-day", "planned-yesterday", "due-17"}));
  // Keeps the cards due on the day itself at a given time. The overdue card has a time too, 10:00,
  // but on another date.
  EXPECT_EQ(ids(today.dueTimed), (std::vector<QString>{"planned-yesterday", "due-17"}));
  // Two open planned cards and four due ones; completed cards are not counted.
  EXPECT_EQ(today.openCount, 2 + 4);
  // The early card has no minutes and counts as 30. The completed card's 60 minutes are left out.
  EXPECT_EQ(today.plannedMinutes, 30 + 45);
  // planned-late and planned-early (overdue) count, and each due card once.
  EXPECT_EQ(today.dueCount, 6);

  // A future day: nothing overdue.
  const DayAgenda future = splitAgenda(cards, local(2026, 6, 3), now);
  EXPECT_EQ(ids(future.due), (std::vector<QString>{"tomorrow"}));
  EXPECT_EQ(future.dueCount, 1);
  // A past day counts what was due before it.
  const DayAgenda past = splitAgenda(cards, local(2026, 5, 29), now);
  // On 29 May the card due on 28 May is listed, while those due from 30 May on are not. The load
  // in the capacity tests differs here: it counts overdue work for today only.
  EXPECT_EQ(ids(past.due), (std::vector<QString>{"overdue"}));
}

TEST(DayLayout, SplitAgendaReadsUtcInLocalTime) {
  // 22:30 UTC on 1 June is 00:30 on 2 June in Amsterdam.
  const std::vector<UpcomingCard> cards{makeCard({.id = "night", .start = utc(2026, 6, 1, 22, 30)})};
  // In UTC the same instant still falls on 1 June, so the card does not belong to this day.
  const DayAgenda agenda = splitAgenda(cards, kLayoutDay, local(2026, 6, 2, 8));
  EXPECT_EQ(agenda.scheduled.size(), amsterdamClock() ? 1u : 0u);
}

TEST(DayLayout, SplitAgendaOnTheClockChangeDays) {
  // A day taken as 24 hours would fail both ways in Amsterdam: on the short day it would run to
  // 01:00 and take in "next", and on the long day it would stop at 23:00 and lose "last".
  for (const QDate date : {kSpringForward, kFallBack}) {
    const QDateTime day = localMidnight(date);
    const std::vector<UpcomingCard> cards{
        makeCard({.id = "first", .start = atMinute(day, 0)}),
        makeCard({.id = "last", .start = atMinute(day, 1439)}),
        makeCard({.id = "next", .start = atMinute(day, 1440)}),
        makeCard({.id = "night-due", .due = atMinute(day, 1410)}),
    };
    const DayAgenda agenda = splitAgenda(cards, day, day);
    EXPECT_EQ(ids(agenda.scheduled), (std::vector<QString>{"first", "last"})) << qPrintable(date.toString());
    EXPECT_EQ(ids(agenda.dueTimed), (std::vector<QString>{"night-due"}));
  }
}

TEST(DayLayout, FirstFreeMinute) {
  const AvailabilityWindow nineToFive{540, 1020};
  // Static, so the lambda below can use both cards without capturing them, and so the pointers in
  // the placed blocks stay valid for the whole test.
  static const UpcomingCard open = makeCard({});
  static const UpcomingCard done = makeCard({.done = true});
  const auto block = [](int start, int end, bool completed = false) {
    return PlacedBlock{completed ? &done : &open, start, end, 0, 1};
  };
  struct Case {
    const char* name;
    std::vector<PlacedBlock> blocks;
    QDateTime day;
    int minutes;
    std::vector<MinuteInterval> extra;
    QDateTime now;
    std::optional<AvailabilityWindow> window;
    std::optional<int> want;
  };
  // Falls on the day before the one being searched, so its 10:01 must not influence the result.
  const QDateTime other = local(2026, 6, 1, 10, 1);
  // The search starts at the window's start, or at 540 without a window; today it starts at the
  // current time rounded up to a quarter, but not before the window or, without one, 360. Each
  // obstacle moves it to the quarter at or after its end: 640 gives 645. The slot must end by the
  // window's end and by 1440: 1005 + 30 passes 1020, and 1425 + 30 passes midnight even with a
  // window to 1500.
  const Case cases[] = {
      {"today rounds up", {}, kLayoutDay, 30, {}, local(2026, 6, 2, 10, 1), nineToFive, 615},
      {"today on a quarter", {}, kLayoutDay, 30, {}, local(2026, 6, 2, 10, 15), nineToFive, 615},
      {"other day, no window", {}, kLayoutDay, 30, {}, other, std::nullopt, 540},
      {"other day, window start", {}, kLayoutDay, 30, {}, other, AvailabilityWindow{480, 1020}, 480},
      {"early morning floor", {}, kLayoutDay, 30, {}, local(2026, 6, 2, 5, 10), std::nullopt, 360},
      {"before the window", {}, kLayoutDay, 30, {}, local(2026, 6, 2, 7), nineToFive, 540},
      {"block pushes to quarter", {block(600, 640)}, kLayoutDay, 30, {}, other, AvailabilityWindow{600, 1020}, 645},
      {"completed block ignored",
       {block(600, 640, true)},
       kLayoutDay,
       30,
       {},
       other,
       AvailabilityWindow{600, 1020},
       600},
      {"fits before an interval", {}, kLayoutDay, 30, {{600, 660}}, other, nineToFive, 540},
      {"too long before it", {}, kLayoutDay, 61, {{600, 660}}, other, nineToFive, 660},
      {"unsorted extras", {block(660, 700)}, kLayoutDay, 30, {{600, 660}, {540, 600}}, other, nineToFive, 705},
      {"nothing fits late", {}, kLayoutDay, 30, {}, local(2026, 6, 2, 23, 45), std::nullopt, std::nullopt},
      {"fits up to midnight", {}, kLayoutDay, 15, {}, local(2026, 6, 2, 23, 45), std::nullopt, 1425},
      {"past the window", {}, kLayoutDay, 30, {{540, 1000}}, other, nineToFive, std::nullopt},
      {"window past midnight",
       {},
       kLayoutDay,
       30,
       {},
       local(2026, 6, 2, 23, 40),
       AvailabilityWindow{540, 1500},
       std::nullopt},
      {"short day up to 1440",
       {},
       localMidnight(kSpringForward),
       15,
       {},
       local(2026, 3, 29, 23, 44),
       std::nullopt,
       1425},
      {"long day after its repeated hour",
       {},
       localMidnight(kFallBack),
       30,
       {{360, 600}},
       local(2026, 10, 24),
       std::nullopt,
       600},
  };
  for (const Case& c : cases) {
    // Covers both sources of obstacles, the placed blocks and the extra intervals. They are
    // combined and may come unsorted: 540 to 600, 600 to 660 and the block to 700 together lead to
    // 705.
    EXPECT_EQ(firstFreeMinute(c.blocks, c.day, c.minutes, c.extra, c.now, c.window), c.want) << c.name;
  }
}

}  // namespace
}  // namespace quorvel
