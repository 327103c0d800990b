// Planning computations at realistic worst-case sizes, each beside a plain pass over the same
// input (reading every record once), so the ratio shows what the computation itself costs.
#include <benchmark/benchmark.h>

#include <QMap>
#include <random>

#include "app/services/auto_plan.h"
#include "app/services/capacity.h"
#include "app/services/day_layout.h"
#include "app/services/focus.h"
#include "app/services/week_plan.h"

namespace quorvel {
namespace {

// A Monday in March: the month grid from here spans the spring-forward Sunday.
const QDateTime kNow(QDate(2026, 3, 23), QTime(10, 7), Qt::LocalTime);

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
    if (startOnly || pick(0, 2) > 0) {
      f.startAt = atMinute(localMidnight(today.addDays(pick(dayFrom, dayTo))), pick(360, 1380)).toUTC();
    }
    if (!startOnly && pick(0, 3) > 0) {
      f.dueDate = atMinute(localMidnight(today.addDays(pick(dayFrom, dayTo))), pick(0, 3) * 360).toUTC();
    }
    const int durations[] = {0, 15, 30, 45, 60, 90, 120};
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
      f.end = localMidnight(date.addDays(pick(1, 3)));
    } else {
      f.start = atMinute(localMidnight(date), pick(0, 95) * 15);
      f.end = f.start.addSecs(60 * 15 * pick(1, 12));
    }
    return CalEvent(f);
  }

  std::vector<UpcomingCard> cards(int n, int dayFrom, int dayTo, bool startOnly = false) {
    std::vector<UpcomingCard> out;
    for (int i = 0; i < n; ++i) out.push_back(card(i, dayFrom, dayTo, startOnly));
    return out;
  }
  std::vector<CalEvent> events(int n, int dayFrom, int dayTo) {
    std::vector<CalEvent> out;
    for (int i = 0; i < n; ++i) out.push_back(event(dayFrom, dayTo));
    return out;
  }
};

const Availability& availability() {
  static const Availability value = [] {
    Availability::Days days;
    for (int weekday = 1; weekday <= 7; ++weekday) days.insert(weekday, AvailabilityWindow{480, 1320});
    return Availability(days);
  }();
  return value;
}

// The plain pass: every card's and event's timestamps read once.
qint64 plainPass(const std::vector<UpcomingCard>& cards, const std::vector<CalEvent>& events) {
  qint64 sum = 0;
  for (const UpcomingCard& c : cards) {
    if (c.card().startAt()) sum += c.card().startAt()->toMSecsSinceEpoch();
    if (c.card().dueDate()) sum += c.card().dueDate()->toMSecsSinceEpoch();
    sum += c.card().durationMinutes().value_or(30);
  }
  for (const CalEvent& e : events) sum += e.start().toMSecsSinceEpoch() + e.end().toMSecsSinceEpoch();
  return sum;
}

// ---- layoutDay: 200 items of one day, and 1,000 that all overlap.

struct LayoutInput {
  std::vector<UpcomingCard> cards;
  std::vector<CalEvent> events;
};

const LayoutInput& layoutInput() {
  static const LayoutInput input = [] {
    Data data;
    return LayoutInput{data.cards(150, 0, 0, true), data.events(50, 0, 0)};
  }();
  return input;
}

const std::vector<UpcomingCard>& overlapping() {
  static const std::vector<UpcomingCard> cards = [] {
    Data data;
    std::vector<UpcomingCard> out;
    for (int i = 0; i < 1000; ++i) {
      QuorvelCard::Fields f;
      f.id = QString::number(i);
      f.startAt = atMinute(kNow, 540 + i % 60).toUTC();
      f.durationMinutes = 600 - i % 300;
      UpcomingCard::Fields u;
      u.card = QuorvelCard(f);
      out.push_back(UpcomingCard(u));
    }
    return out;
  }();
  return cards;
}

void BM_LayoutDay200(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(layoutDay(layoutInput().cards, layoutInput().events, kNow));
}
void BM_LayoutDay200_PlainPass(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plainPass(layoutInput().cards, layoutInput().events));
}
void BM_LayoutDayAllOverlapping1000(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(layoutDay(overlapping(), {}, kNow));
}
void BM_LayoutDayAllOverlapping1000_PlainPass(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plainPass(overlapping(), {}));
}

// ---- The month grid: 42 days of load, busy time and event lists over 2,000 cards and 4,000 events.

struct MonthInput {
  std::vector<UpcomingCard> cards;
  std::vector<CalEvent> events;
};

const MonthInput& monthInput() {
  static const MonthInput input = [] {
    Data data;
    return MonthInput{data.cards(2000, -24, 20), data.events(4000, -24, 20)};
  }();
  return input;
}

int monthGrid(const MonthInput& input) {
  // The cards by day, as the calendar groups them (start, else deadline).
  QMap<QDate, std::vector<UpcomingCard>> byDay;
  for (const UpcomingCard& c : input.cards) {
    const auto& when = c.card().startAt() ? c.card().startAt() : c.card().dueDate();
    if (when) byDay[localDate(*when)].push_back(c);
  }
  static const std::vector<UpcomingCard> none;
  const EventDays events(input.events);
  int total = 0;
  const QDate first = QDate(2026, 3, 1).addDays(1 - QDate(2026, 3, 1).dayOfWeek());
  for (int i = 0; i < 42; ++i) {
    const QDateTime day = localMidnight(first.addDays(i));
    const auto it = byDay.constFind(day.date());
    const auto& cards = day.date() == kNow.date() ? input.cards : it != byDay.cend() ? *it : none;
    const DayLoad load = loadForDay(cards, day, availability(), events.busyIntervals(day), kNow);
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

void BM_SevenLoads(benchmark::State& state) {
  for (auto _ : state) {
    int total = 0;
    for (int i = 0; i < 7; ++i) {
      const QDateTime day = localMidnight(kNow.date().addDays(i));
      total += loadForDay(upcoming(), day, availability(), {{600, 660}, {780, 840}}, kNow).plannedMinutes;
    }
    benchmark::DoNotOptimize(total);
  }
}
void BM_SevenLoads_PlainPass(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plainPass(upcoming(), {}));
}

// ---- pickFocus over 2,000 cards.

void BM_PickFocus(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(pickFocus(upcoming(), kNow, 1, 90));
}
void BM_PickFocus_PlainPass(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plainPass(upcoming(), {}));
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
    in.planned = data.cards(100, 0, 0, true);
    in.candidates = data.cards(200, -3, 3);
    for (int i = 0; i < 500; ++i) {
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
    benchmark::DoNotOptimize(planIntoFreeTime(other, AvailabilityWindow{0, 1440}, in.planned, in.candidates, in.busy, kNow));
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

BENCHMARK(BM_LayoutDay200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutDay200_PlainPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutDayAllOverlapping1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutDayAllOverlapping1000_PlainPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthGrid42Days)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthGrid42Days_PlainPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SevenLoads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SevenLoads_PlainPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickFocus)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickFocus_PlainPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanIntoFreeTime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanIntoFreeTime_PlainPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanWeek)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanWeek_PlainPass)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvel
