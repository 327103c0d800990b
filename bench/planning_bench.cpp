// Planning computations at realistic worst-case sizes, each beside a plain pass over the same
// input (reading every record once), so the ratio shows what the computation itself costs.
#include <benchmark/benchmark.h>

#include <time.h>
#include <cstdlib>
#include <random>
#include <string>

#include "app/services/auto_plan.h"
#include "app/services/capacity.h"
#include "app/services/day_arc.h"
#include "app/services/day_layout.h"
#include "app/services/focus.h"
#include "app/services/recap.h"
#include "app/services/review_stats.h"
#include "app/services/week_plan.h"

namespace quorvel {
namespace {

// A Monday in March: the month grid from here spans the spring-forward Sunday.
const QDateTime kNow(QDate(2026, 3, 23), QTime(10, 7), Qt::LocalTime);

// Makes random cards and events from a fixed seed. Each new Data repeats the same sequence, so one
// build gets the same inputs on every run. The draws are taken in turn from one generator: adding,
// removing or moving a pick changes the values of everything drawn after it. Both ends of a pick
// are included.
struct Data {
  std::mt19937 random{20260323};
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

  // Server cards carry UTC times, as the repository reads them.
  UpcomingCard card(int i, int dayFrom, int dayTo, bool startOnly = false) {
    QuorvelCard::Fields f;
    f.id = QString::number(i);
    f.listId = QStringLiteral("l");
    f.title = QStringLiteral("Kaart %1").arg(pick(0, 500));
    const QDate today = kNow.date();
    // A start-only card always gets a start and never a deadline. The others get a start two times
    // in three and a deadline three times in four, so about one in twelve has neither.
    if (startOnly || pick(0, 2) > 0) {
      // Starts fall from minute 360 to 1380 of the day, 06:00 to 23:00.
      f.startAt = atMinute(localMidnight(today.addDays(pick(dayFrom, dayTo))), pick(360, 1380)).toUTC();
    }
    if (!startOnly && pick(0, 3) > 0) {
      // Deadlines fall on one of four times: 00:00, 06:00, 12:00 or 18:00.
      f.dueDate = atMinute(localMidnight(today.addDays(pick(dayFrom, dayTo))), pick(0, 3) * 360).toUTC();
    }
    const int durations[] = {0, 15, 30, 45, 60, 90, 120};
    // One card in five has no duration at all, and 0 is also among the values, so both an absent
    // and a zero duration occur in the input.
    if (pick(0, 4) > 0) f.durationMinutes = durations[pick(0, 6)];
    if (pick(0, 1)) f.priority = pick(1, 3);
    if (pick(0, 1)) f.energy = pick(1, 3);
    f.completed = pick(0, 9) == 0;
    UpcomingCard::Fields u;
    u.card = QuorvelCard(f);
    u.listName = QStringLiteral("Lijst");
    u.boardId = QStringLiteral("b");
    u.boardName = QStringLiteral("Bord");
    u.boardColor = QStringLiteral("#336699");
    return UpcomingCard(u);
  }

  // Events are held in local time, as the repository converts them.
  CalEvent event(int dayFrom, int dayTo) {
    CalEvent::Fields f;
    f.calendarId = QStringLiteral("cal");
    f.title = QStringLiteral("Afspraak");
    f.allDay = pick(0, 19) == 0;
    const QDate date = kNow.date().addDays(pick(dayFrom, dayTo));
    if (f.allDay) {
      f.start = localMidnight(date);
      // The end is a midnight too: an all-day event of one day ends where the next day begins.
      f.end = localMidnight(date.addDays(pick(1, 3)));
    } else {
      // Starts lie on quarter hours up to 95 * 15 = 1425, which is 23:45. With up to three hours
      // added, a late event runs past midnight, for instance from 23:45 to 02:45.
      f.start = atMinute(localMidnight(date), pick(0, 95) * 15);
      f.end = f.start.addSecs(60 * 15 * pick(1, 12));
    }
    return CalEvent(f);
  }

  std::vector<UpcomingCard> cards(int n, int dayFrom, int dayTo, bool startOnly = false) {
    std::vector<UpcomingCard> out;
    // The index becomes the card's id, so ids are unique within one returned list and start again
    // at 0 in the next.
    for (int i = 0; i < n; ++i) out.push_back(card(i, dayFrom, dayTo, startOnly));
    return out;
  }
  std::vector<CalEvent> events(int n, int dayFrom, int dayTo) {
    std::vector<CalEvent> out;
    for (int i = 0; i < n; ++i) out.push_back(event(dayFrom, dayTo));
    return out;
  }
};

// Every weekday, numbered 1 for Monday to 7 for Sunday as Qt does, is available from 08:00 to
// 22:00 (minutes 480 to 1320). Built on first use and shared by all the cases that need a window.
const Availability& availability() {
  static const Availability value = [] {
    Availability::Days days;
    for (int weekday = 1; weekday <= 7; ++weekday) days.insert(weekday, AvailabilityWindow{480, 1320});
    return Availability(days);
  }();
  return value;
}

// The plain pass: every card's and event's timestamps read once, as instants.
qint64 plainPass(const std::vector<UpcomingCard>& cards, const std::vector<CalEvent>& events) {
  // The sum has no meaning of its own; it gives the reads a result the caller can keep alive.
  // Absent timestamps are skipped and an absent duration counts as 30.
  qint64 sum = 0;
  for (const UpcomingCard& c : cards) {
    if (c.card().startAt()) sum += instantMsecs(*c.card().startAt());
    if (c.card().dueDate()) sum += instantMsecs(*c.card().dueDate());
    sum += c.card().durationMinutes().value_or(30);
  }
  for (const CalEvent& e : events) sum += instantMsecs(e.start()) + instantMsecs(e.end());
  return sum;
}

// ---- layoutDay: 200 items of one day, and 1,000 that all overlap.

struct LayoutInput {
  std::vector<UpcomingCard> cards;
  std::vector<CalEvent> events;
};

// Built on the first call and kept, as are the other inputs below. makeInputs calls these getters
// before a case starts its loop, so the building is not part of any measurement.
const LayoutInput& layoutInput() {
  static const LayoutInput input = [] {
    Data data;
    // All cards and events fall on today, and start-only cards make sure each card has a start
    // there. The braces also fix the order of the draws: cards first, then events.
    return LayoutInput{data.cards(150, 0, 0, true), data.events(50, 0, 0)};
  }();
  return input;
}

// n items from 09:00 on that all overlap: cards, and a fifth of them events when `withEvents`.
LayoutInput overlappingItems(int n, bool withEvents) {
  LayoutInput input;
  for (int i = 0; i < n; ++i) {
    // Starts run from 09:00 to 09:59 and durations from 301 to 600 minutes, so all the items share
    // the time from 09:59 to 15:00. Item 299 starts at 09:59 and lasts 301 minutes, ending at
    // 15:00, the earliest end; item 0 lasts from 09:00 to 19:00, the latest.
    const QDateTime start = atMinute(kNow, 540 + i % 60);
    // Items 4, 9, 14 and so on become events and skip the card below, so 5,000 items give 1,000
    // events and 4,000 cards.
    if (withEvents && i % 5 == 4) {
      CalEvent::Fields f;
      f.calendarId = QStringLiteral("cal");
      f.title = QStringLiteral("Afspraak %1").arg(i);
      f.start = start;
      f.end = start.addSecs(60 * (600 - i % 300));
      input.events.push_back(CalEvent(f));
      continue;
    }
    QuorvelCard::Fields f;
    f.id = QString::number(i);
    f.title = QStringLiteral("Kaart %1").arg(i);
    f.startAt = start.toUTC();
    f.durationMinutes = 600 - i % 300;
    UpcomingCard::Fields u;
    u.card = QuorvelCard(f);
    input.cards.push_back(UpcomingCard(u));
  }
  return input;
}

const LayoutInput& overlapping1000() {
  static const LayoutInput input = overlappingItems(1000, false);
  return input;
}

const LayoutInput& overlapping5000() {
  static const LayoutInput input = overlappingItems(5000, true);
  return input;
}

// The pattern of the cases below: only the loop is timed, and DoNotOptimize keeps the compiler
// from dropping a result that nothing else reads.
void BM_LayoutDay200(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(layoutDay(layoutInput().cards, layoutInput().events, kNow));
}
void BM_LayoutDay200_PlainPass(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plainPass(layoutInput().cards, layoutInput().events));
}
void BM_LayoutDayAllOverlapping1000(benchmark::State& state) {
  const LayoutInput& in = overlapping1000();
  for (auto _ : state) benchmark::DoNotOptimize(layoutDay(in.cards, in.events, kNow));
}
void BM_LayoutDayAllOverlapping1000_PlainPass(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plainPass(overlapping1000().cards, {}));
}
void BM_LayoutDayAllOverlapping5000(benchmark::State& state) {
  const LayoutInput& in = overlapping5000();
  for (auto _ : state) benchmark::DoNotOptimize(layoutDay(in.cards, in.events, kNow));
}
void BM_LayoutDayAllOverlapping5000_PlainPass(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plainPass(overlapping5000().cards, overlapping5000().events));
}

// ---- The month grid: 42 days of load, busy time and event lists over 2,000 cards and 4,000 events.

struct MonthInput {
  std::vector<UpcomingCard> cards;
  std::vector<CalEvent> events;
};

const MonthInput& monthInput() {
  static const MonthInput input = [] {
    Data data;
    // Days -24 to 20 around 23 March run from 27 February to 12 April. That is beyond the last day
    // of the grid, so monthGrid also meets cards it has to leave out.
    return MonthInput{data.cards(2000, -24, 20), data.events(4000, -24, 20)};
  }();
  return input;
}

// The grid starts on the Monday on or before 1 March 2026. That day is a Sunday, number 7, so 1 -
// 7 goes back six days to 23 February, and the 42 days end on 5 April.
int monthGrid(const MonthInput& input) {
  // The cards of the grid's days, as the calendar groups them (start, else deadline).
  const QDate first = QDate(2026, 3, 1).addDays(1 - QDate(2026, 3, 1).dayOfWeek());
  std::vector<std::vector<const UpcomingCard*>> byDay(42);
  for (const UpcomingCard& c : input.cards) {
    const auto& when = c.card().startAt() ? c.card().startAt() : c.card().dueDate();
    if (!when) continue;
    const int index = calendarDays(first, localDate(*when));
    // The range is checked on the int, before the cast: a day before the grid gives a negative
    // index, which size_t would turn into a huge one. The groups hold pointers into input.cards,
    // so that vector must stay unchanged while they are in use.
    if (index >= 0 && index < 42) byDay[size_t(index)].push_back(&c);
  }
  // Built once for all the events and then asked about each day in turn.
  const EventDays events(input.events);
  int total = 0;
  for (int i = 0; i < 42; ++i) {
    const QDateTime day = localMidnight(first.addDays(i));
    const auto busy = events.busyIntervals(day);
    // Today's load is worked out from the whole card list, that of the other 41 days only from the
    // cards grouped under each of them.
    const DayLoad load = day.date() == kNow.date()
                             ? loadForDay(input.cards, day, availability(), busy, kNow)
                             : loadForGroupedDay(byDay[size_t(i)], day, availability(), busy, kNow);
    total += load.level() + int(events.allDayOn(day).size()) + int(events.timedOn(day).size());
  }
  return total;
}

void BM_MonthGrid42Days(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(monthGrid(monthInput()));
}
void BM_MonthGrid42Days_PlainPass(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plainPass(monthInput().cards, monthInput().events));
}

// ---- Seven loadForDay over 2,000 upcoming cards (the week view's load bars).

const std::vector<UpcomingCard>& upcoming() {
  static const std::vector<UpcomingCard> cards = [] {
    Data data;
    return data.cards(2000, -10, 14);
  }();
  return cards;
}

// One iteration covers all seven days, so the reported time is for seven calls together, while the
// plain pass beside it reads the cards once.
void BM_SevenLoads(benchmark::State& state) {
  for (auto _ : state) {
    int total = 0;
    for (int i = 0; i < 7; ++i) {
      const QDateTime day = localMidnight(kNow.date().addDays(i));
      // The busy times, 10:00 to 11:00 and 13:00 to 14:00, are fixed here so that no event work is
      // counted with the load.
      total += loadForDay(upcoming(), day, availability(), {{600, 660}, {780, 840}}, kNow).plannedMinutes;
    }
    benchmark::DoNotOptimize(total);
  }
}
void BM_SevenLoads_PlainPass(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plainPass(upcoming(), {}));
}

// ---- Seven splitAgenda over 2,000 upcoming cards (the week view's columns).

void BM_SevenAgendas(benchmark::State& state) {
  // This case has no plain pass of its own; BM_SevenLoads_PlainPass reads the same cards.
  for (auto _ : state) {
    int total = 0;
    for (int i = 0; i < 7; ++i) {
      const QDateTime day = localMidnight(kNow.date().addDays(i));
      total += splitAgenda(upcoming(), day, kNow).openCount;
    }
    benchmark::DoNotOptimize(total);
  }
}

// ---- pickFocus over 2,000 and 10,000 cards.

const std::vector<UpcomingCard>& upcoming10000() {
  // The seed and the day range are those of upcoming(), so the first 2,000 cards are the same and
  // the two focus cases differ only in the cards added after them.
  static const std::vector<UpcomingCard> cards = [] {
    Data data;
    return data.cards(10000, -10, 14);
  }();
  return cards;
}

void BM_PickFocus(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(pickFocus(upcoming(), kNow, 1, 90));
}
void BM_PickFocus_PlainPass(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plainPass(upcoming(), {}));
}
void BM_PickFocus10000(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(pickFocus(upcoming10000(), kNow, 1, 90));
}
void BM_PickFocus10000_PlainPass(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plainPass(upcoming10000(), {}));
}

// ---- The week review and the recap of 5,000 entries of each kind.

const ReviewData& reviewData() {
  static const ReviewData value = [] {
    Data data;
    const QDate monday = kNow.date();
    // A random minute, 00:00 to 23:59, on a day from the Sunday before the week to the Monday
    // after it. Days -1 and 7 put some entries just outside the week under review.
    const auto at = [&](int dayFrom, int dayTo) {
      return atMinute(localMidnight(monday.addDays(data.pick(dayFrom, dayTo))), data.pick(0, 1439)).toUTC();
    };
    ReviewData::Fields f;
    for (int i = 0; i < 5000; ++i) {
      f.completed.append(ReviewDone({at(-1, 7)}));
      ReviewPlanned::Fields p;
      p.startAt = at(-1, 7);
      // One planned entry in four has no duration; the rest last 15 to 120 minutes in quarter
      // hours.
      if (data.pick(0, 3) > 0) p.durationMinutes = data.pick(1, 8) * 15;
      p.completed = data.pick(0, 1) == 1;
      f.planned.append(ReviewPlanned(p));
      f.sessions.append(ReviewSession({at(-1, 7), data.pick(60, 3600)}));
      ReviewPostponed::Fields q;
      q.id = QString::number(i);
      q.title = QStringLiteral("Kaart %1").arg(i);
      q.postponedCount = data.pick(1, 9);
      f.postponed.append(ReviewPostponed(q));
    }
    return ReviewData(f);
  }();
  return value;
}

qint64 reviewPlainPass(const ReviewData& data) {
  qint64 sum = 0;
  for (const ReviewDone& d : data.completed()) sum += instantMsecs(d.completedAt());
  for (const ReviewPlanned& p : data.planned()) sum += instantMsecs(p.startAt()) + p.durationMinutes().value_or(30);
  for (const ReviewSession& s : data.sessions()) sum += instantMsecs(s.startedAt()) + s.seconds();
  for (const ReviewPostponed& p : data.postponed()) sum += p.postponedCount();
  return sum;
}

void BM_WeekReview5000(benchmark::State& state) {
  // kNow falls on a Monday, so this is the start of its week. In Amsterdam that week ends on the
  // Sunday when the clock goes forward, a day of 23 hours.
  const QDateTime monday = localMidnight(kNow.date());
  for (auto _ : state) benchmark::DoNotOptimize(buildWeekReview(reviewData(), monday).plannedMinutes);
}
void BM_WeekReview5000_PlainPass(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(reviewPlainPass(reviewData()));
}
void BM_Recap5000(benchmark::State& state) {
  const QDateTime monday = localMidnight(kNow.date());
  for (auto _ : state) {
    // The review is built inside the loop, so this time includes it; the recap's own share is the
    // difference from BM_WeekReview5000.
    const WeekReview review = buildWeekReview(reviewData(), monday);
    benchmark::DoNotOptimize(buildRecap(review).size() + size_t(recapText(review).size()));
  }
}

// ---- A whole day view: the agenda of today over 2,000 upcoming cards, its timeline with 50
// events, the load, the first free slot, the day arc's gaps and caption, and the focus picks.

int dayView(const std::vector<UpcomingCard>& cards, const std::vector<CalEvent>& events, const QDateTime& day) {
  // The steps build on each other: the agenda picks the scheduled cards, the layout places them,
  // and the placed blocks then go into the search for a free slot and the arc's gaps.
  const DayAgenda agenda = splitAgenda(cards, day, kNow);
  const EventDays eventDays(events);
  const DayLayout layout = layoutDay(agenda.scheduled, eventDays, day);
  const std::vector<MinuteInterval> busy = eventDays.busyIntervals(day);
  const std::optional<AvailabilityWindow> window = availability().forDay(day);
  const DayLoad load = loadForDay(cards, day, availability(), busy, kNow);
  const auto free = firstFreeMinute(layout.blocks, day, 30, busy, kNow, window);
  // A copy, because only the arc needs cards and events in one list. firstFreeMinute gets the
  // blocks separately, and loadForDay gets the cards themselves.
  std::vector<MinuteInterval> arcBusy = busy;
  for (const PlacedBlock& block : layout.blocks) {
    // Completed cards do not take up time in the arc, so their blocks stay out of its busy list.
    if (!block.card->card().completed()) arcBusy.emplace_back(block.start, block.end);
  }
  const auto gap = largestGap(freeGaps(wallMinute(kNow), window, arcBusy));
  const ArcCaption caption = arcCaption(false, gap, agenda.openCount, false, window);
  const auto picks = pickFocus(cards, kNow, 2, load.free());
  // Every part adds to the returned number, so no step's result goes unused; a day without a free
  // slot adds 0.
  return int(layout.blocks.size() + layout.events.size() + picks.size()) + free.value_or(0) +
         int(caption.headline.size()) + int(eventDays.allDayOn(day).size());
}

void BM_DayView(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(dayView(upcoming(), layoutInput().events, kNow));
}
void BM_DayView_PlainPass(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plainPass(upcoming(), layoutInput().events));
}

// ---- A whole week view: seven columns, each with its agenda, load bar and timeline, over 2,000
// upcoming cards and 500 events of the week.

const std::vector<CalEvent>& weekEvents() {
  static const std::vector<CalEvent> events = [] {
    Data data;
    return data.events(500, 0, 6);
  }();
  return events;
}

int weekView(const std::vector<UpcomingCard>& cards, const std::vector<CalEvent>& events) {
  // One EventDays serves all seven columns, while splitAgenda and loadForDay are handed the full
  // card list again for each day.
  const EventDays eventDays(events);
  int total = 0;
  for (int i = 0; i < 7; ++i) {
    const QDateTime day = localMidnight(kNow.date().addDays(i));
    const DayAgenda agenda = splitAgenda(cards, day, kNow);
    const DayLayout layout = layoutDay(agenda.scheduled, eventDays, day);
    const DayLoad load = loadForDay(cards, day, availability(), eventDays.busyIntervals(day), kNow);
    total += int(layout.blocks.size() + layout.events.size() + eventDays.allDayOn(day).size()) + load.level();
  }
  return total;
}

void BM_WeekView(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(weekView(upcoming(), weekEvents()));
}
void BM_WeekView_PlainPass(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plainPass(upcoming(), weekEvents()));
}

// ---- planIntoFreeTime: 200 candidates around 500 busy intervals.

struct DayPlanInput {
  std::vector<UpcomingCard> planned;
  std::vector<UpcomingCard> candidates;
  std::vector<MinuteInterval> busy;
};

const DayPlanInput& dayPlanInput() {
  static const DayPlanInput input = [] {
    Data data;
    DayPlanInput in;
    // Planned on the day being planned (tomorrow), so they take part.
    in.planned = data.cards(100, 1, 1, true);
    in.candidates = data.cards(200, -3, 3);
    for (int i = 0; i < 500; ++i) {
      // The latest start, 1430, plus the longest length, 10, ends exactly at 1440, so no interval
      // passes the end of the day. They come in no order and may overlap.
      const int start = data.pick(0, 1430);
      in.busy.emplace_back(start, start + data.pick(1, 10));
    }
    return in;
  }();
  return input;
}

void BM_PlanIntoFreeTime(benchmark::State& state) {
  const DayPlanInput& in = dayPlanInput();
  const QDateTime other = localMidnight(kNow.date().addDays(1));
  for (auto _ : state) {
    // The window is the whole day, 0 to 1440, so all the busy intervals lie inside it.
    benchmark::DoNotOptimize(
        planIntoFreeTime(other, AvailabilityWindow{0, 1440}, in.planned, in.candidates, in.busy, kNow));
  }
}
void BM_PlanIntoFreeTime_PlainPass(benchmark::State& state) {
  const DayPlanInput& in = dayPlanInput();
  for (auto _ : state) {
    qint64 sum = plainPass(in.planned, {}) + plainPass(in.candidates, {});
    for (const auto& [s, e] : in.busy) sum += s + e;
    benchmark::DoNotOptimize(sum);
  }
}

// ---- planWeek: 1,000 candidates and 1,000 events over the coming week.

struct WeekInput {
  std::vector<UpcomingCard> cards;
  std::vector<UpcomingCard> candidates;
  std::vector<CalEvent> events;
};

const WeekInput& weekInput() {
  static const WeekInput input = [] {
    Data data;
    WeekInput in;
    in.cards = data.cards(3000, -5, 8);
    // The loop below only cuts the list down to 1,000; a shorter one stays as it is. BM_PlanWeek
    // therefore reports the real number in its candidates counter.
    in.candidates = weekCandidates(in.cards, kNow);
    while (in.candidates.size() > 1000) in.candidates.pop_back();
    in.events = data.events(1000, 0, 6);
    return in;
  }();
  return input;
}

void BM_PlanWeek(benchmark::State& state) {
  const WeekInput& in = weekInput();
  state.counters["candidates"] = double(in.candidates.size());
  for (auto _ : state) benchmark::DoNotOptimize(planWeek(availability(), in.candidates, in.events, kNow, in.cards));
}
void BM_PlanWeek_PlainPass(benchmark::State& state) {
  const WeekInput& in = weekInput();
  for (auto _ : state) {
    benchmark::DoNotOptimize(plainPass(in.candidates, in.events) + plainPass(in.cards, {}));
  }
}

// Every case runs with TZ set and with TZ unset, as on a desktop: there the C library checks the
// zone file on each conversion it makes.
void useZone(const char* zone) {
  if (zone) {
    setenv("TZ", zone, 1);
  } else {
    unsetenv("TZ");
  }
  // Has the C library take up the TZ just set or removed, so it must follow the change, and the
  // refresh comes after it.
  tzset();
  refreshSystemZone();
}

// The inputs, made once in Amsterdam time before anything is timed.
void makeInputs() {
  // The static initializer runs this block on the first call only. Cases with TZ unset use these
  // same inputs, so both variants work on equal data.
  static const bool made = [] {
    // Comes before the getters, which turn local dates into instants and keep the result for the
    // whole run.
    useZone("Europe/Amsterdam");
    layoutInput();
    overlapping1000();
    overlapping5000();
    monthInput();
    upcoming();
    upcoming10000();
    reviewData();
    weekEvents();
    dayPlanInput();
    weekInput();
    return true;
  }();
  (void)made;
}

// Registers one case under two names, such as BM_DayView/TZ=Europe/Amsterdam and
// BM_DayView/TZ-unset. The library may call a case several times to settle on an iteration count,
// so the setup in front of it has to be repeatable.
template <void (*Case)(benchmark::State&)>
void inBothZones(const char* name) {
  benchmark::RegisterBenchmark((std::string(name) + "/TZ=Europe/Amsterdam").c_str(), [](benchmark::State& state) {
    makeInputs();
    useZone("Europe/Amsterdam");
    Case(state);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark((std::string(name) + "/TZ-unset").c_str(), [](benchmark::State& state) {
    // Has to come before useZone, since its first call sets TZ to Amsterdam itself. Both run ahead
    // of the case's loop and so are not timed.
    makeInputs();
    useZone(nullptr);
    Case(state);
  })->Unit(benchmark::kMicrosecond);
}

// Takes the printed name from the function's own name, so the two cannot drift apart.
#define QUORVEL_BENCH(name) inBothZones<name>(#name)

// Its initializer runs with the other statics of the program, which registers the cases before the
// benchmarks are run. A case without a line here is not run.
[[maybe_unused]] const bool kRegistered = [] {
  QUORVEL_BENCH(BM_LayoutDay200);
  QUORVEL_BENCH(BM_LayoutDay200_PlainPass);
  QUORVEL_BENCH(BM_LayoutDayAllOverlapping1000);
  QUORVEL_BENCH(BM_LayoutDayAllOverlapping1000_PlainPass);
  QUORVEL_BENCH(BM_LayoutDayAllOverlapping5000);
  QUORVEL_BENCH(BM_LayoutDayAllOverlapping5000_PlainPass);
  QUORVEL_BENCH(BM_MonthGrid42Days);
  QUORVEL_BENCH(BM_MonthGrid42Days_PlainPass);
  QUORVEL_BENCH(BM_SevenLoads);
  QUORVEL_BENCH(BM_SevenLoads_PlainPass);
  QUORVEL_BENCH(BM_SevenAgendas);
  QUORVEL_BENCH(BM_PickFocus);
  QUORVEL_BENCH(BM_PickFocus_PlainPass);
  QUORVEL_BENCH(BM_PickFocus10000);
  QUORVEL_BENCH(BM_PickFocus10000_PlainPass);
  QUORVEL_BENCH(BM_WeekReview5000);
  QUORVEL_BENCH(BM_WeekReview5000_PlainPass);
  QUORVEL_BENCH(BM_Recap5000);
  QUORVEL_BENCH(BM_DayView);
  QUORVEL_BENCH(BM_DayView_PlainPass);
  QUORVEL_BENCH(BM_WeekView);
  QUORVEL_BENCH(BM_WeekView_PlainPass);
  QUORVEL_BENCH(BM_PlanIntoFreeTime);
  QUORVEL_BENCH(BM_PlanIntoFreeTime_PlainPass);
  QUORVEL_BENCH(BM_PlanWeek);
  QUORVEL_BENCH(BM_PlanWeek_PlainPass);
  return true;
}();

}  // namespace
}  // namespace quorvel
