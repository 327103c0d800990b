// The month calendar's derived values at their worst-case sizes: 5,000 calendar cards and 500
// events in the grid's range; the model (cards filed by day and the cells' loads) within 5 ms and
// a cell tap (the selected day's cards, load and events) within 5 ms.
#include <benchmark/benchmark.h>

#include <time.h>
#include <cstdlib>
#include <random>

#include "app/screens/calendar/month_model.h"
#include "app/services/date_utils.h"
#include "app/services/local_time.h"

namespace quorvel {
namespace {

const QDateTime kMonthBenchNow(QDate(2026, 12, 16), QTime(10, 30), Qt::LocalTime);

struct MonthBenchData {
  std::mt19937 random{20261216};
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

  // Server cards carry UTC times, as the repository reads them; some lie outside the grid.
  UpcomingCard card(int i) {
    QuorvelCard::Fields f;
    f.id = QString::number(i);
    f.listId = QStringLiteral("l");
    f.title = QStringLiteral("Kaart %1").arg(i);
    const QDate day = kMonthBenchNow.date().addDays(pick(-60, 60));
    if (pick(0, 2) == 0) {
      f.startAt = atMinute(localMidnight(day), pick(24, 92) * 15).toUTC();
    } else {
      f.dueDate = atMinute(localMidnight(day), pick(0, 3) * 360).toUTC();
    }
    if (pick(0, 4) > 0) f.durationMinutes = pick(1, 6) * 15;
    f.completed = pick(0, 9) == 0;
    UpcomingCard::Fields u;
    u.card = QuorvelCard(f);
    u.boardId = QStringLiteral("b");
    u.boardName = QStringLiteral("Bord");
    return UpcomingCard(u);
  }

  CalEvent event(int i, const MonthGridRange& range) {
    CalEvent::Fields f;
    f.calendarId = QStringLiteral("cal");
    f.uid = QString::number(i);
    f.title = QStringLiteral("Afspraak");
    f.allDay = pick(0, 19) == 0;
    const QDate date = range.start.date().addDays(pick(0, range.rows * 7 - 1));
    if (f.allDay) {
      f.start = localMidnight(date);
      f.end = localMidnight(date.addDays(pick(1, 3)));
    } else {
      f.start = atMinute(localMidnight(date), pick(0, 95) * 15).toUTC();
      f.end = f.start.addSecs(60 * 15 * pick(1, 8));
    }
    return CalEvent(f);
  }
};

struct MonthBenchInput {
  QDateTime month;
  std::vector<UpcomingCard> cards;
  std::vector<CalEvent> events;
  Availability availability;
};

const MonthBenchInput& monthBenchInput() {
  static const MonthBenchInput input = [] {
    MonthBenchData data;
    MonthBenchInput in;
    in.month = monthOf(kMonthBenchNow);
    const MonthGridRange range = monthGridRange(in.month);
    for (int i = 0; i < 5000; ++i) in.cards.push_back(data.card(i));
    for (int i = 0; i < 500; ++i) in.events.push_back(data.event(i, range));
    Availability::Days days;
    for (int weekday = 1; weekday <= 7; ++weekday) days.insert(weekday, AvailabilityWindow{480, 1200});
    days.insert(7, std::nullopt);
    in.availability = Availability(days);
    return in;
  }();
  return input;
}

MonthInput monthBenchModelInput(const MonthBenchInput& in) {
  return {.month = in.month,
          .now = kMonthBenchNow,
          .cards = in.cards,
          .events = in.events,
          .availability = in.availability};
}

void BM_MonthModel(benchmark::State& state) {
  const MonthBenchInput& in = monthBenchInput();
  for (auto _ : state) {
    const MonthModel model(monthBenchModelInput(in));
    benchmark::DoNotOptimize(model.loadOf(in.month).level());
  }
  const MonthModel model(monthBenchModelInput(in));
  state.counters["today_cards"] = double(model.cardsOn(kMonthBenchNow).size());
  state.counters["today_level"] = model.loadOf(kMonthBenchNow).level();
}

void BM_MonthCellTap(benchmark::State& state) {
  const MonthBenchInput& in = monthBenchInput();
  const MonthModel model(monthBenchModelInput(in));
  const QDateTime day = localMidnight(kMonthBenchNow.date().addDays(2));
  for (auto _ : state) {
    const auto& cards = model.cardsOn(day);
    const DayLoad load = model.loadOf(day);
    const std::vector<const CalEvent*> events = model.eventsOf(day);
    benchmark::DoNotOptimize(cards.size() + size_t(load.work()) + events.size());
  }
}

void useMonthBenchZone(const char* zone) {
  if (zone) {
    setenv("TZ", zone, 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  refreshSystemZone();
}

}  // namespace
}  // namespace quorvel

int main(int argc, char** argv) {
  using namespace quorvel;
  // The inputs are made in Amsterdam time; the cases run as on a desktop, with TZ unset.
  useMonthBenchZone("Europe/Amsterdam");
  monthBenchInput();
  useMonthBenchZone(nullptr);
  benchmark::RegisterBenchmark("BM_MonthModel/TZ-unset", BM_MonthModel)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_MonthCellTap/TZ-unset", BM_MonthCellTap)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
