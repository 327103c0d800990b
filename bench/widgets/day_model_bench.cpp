// The day view's derived values at their worst-case sizes: 200 blocks on the day, 2,000 upcoming
// cards and 500 events in the nine-day window; budget 2 ms.
#include <benchmark/benchmark.h>

#include <time.h>
#include <cstdlib>
#include <random>
#include <string>

#include "app/screens/today/day_view_model.h"
#include "app/services/date_utils.h"
#include "app/services/local_time.h"

namespace quorvel {
namespace {

// 20:30: the evening, so tomorrow's load is made too.
const QDateTime kDayBenchNow(QDate(2026, 3, 23), QTime(20, 30), Qt::LocalTime);

// Makes the random input from a fixed seed, so repeated runs of one build get the same data. Cards
// and events draw from one generator: an extra pick anywhere shifts all the values after it.
struct DayBenchData {
  std::mt19937 random{20260323};
  // Both ends are included, so pick(0, 9) == 0 holds for one in ten.
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

  // Server cards carry UTC times, as the repository reads them.
  UpcomingCard card(int i, int dayFrom, int dayTo, bool planned) {
    // A planned card always has a start and one in four also a due date; an unplanned one always
    // has a due date and one in three also a start. No card is without a time.
    QuorvelCard::Fields f;
    f.id = QString::number(i);
    f.listId = QStringLiteral("l");
    f.title = QStringLiteral("Kaart %1").arg(i);
    const QDate today = kDayBenchNow.date();
    if (planned || pick(0, 2) == 0) {
      // Quarter hours 24 to 92 give starts from 06:00 to 23:00. The time is set on the local day
      // first and turned to UTC last, so it is the local clock that reads 06:00.
      f.startAt = atMinute(localMidnight(today.addDays(pick(dayFrom, dayTo))), pick(24, 92) * 15).toUTC();
    }
    if (!planned || pick(0, 3) == 0) {
      // Steps of 360 minutes: due at 06:00, 12:00 or 18:00.
      f.dueDate = atMinute(localMidnight(today.addDays(pick(dayFrom, dayTo))), pick(1, 3) * 360).toUTC();
    }
    const int durations[] = {15, 30, 45, 60, 90};
    if (pick(0, 4) > 0) f.durationMinutes = durations[pick(0, 4)];
    if (pick(0, 1)) f.priority = pick(1, 3);
    f.completed = pick(0, 9) == 0;
    UpcomingCard::Fields u;
    u.card = QuorvelCard(f);
    u.boardId = QStringLiteral("b");
    u.boardName = QStringLiteral("Bord");
    return UpcomingCard(u);
  }

  CalEvent event(int i) {
    CalEvent::Fields f;
    f.calendarId = QStringLiteral("cal");
    f.uid = QString::number(i);
    f.title = QStringLiteral("Afspraak");
    f.allDay = pick(0, 19) == 0;
    const QDate date = kDayBenchNow.date().addDays(pick(0, 8));
    if (f.allDay) {
      f.start = localMidnight(date);
      f.end = localMidnight(date.addDays(pick(1, 3)));
    } else {
      f.start = atMinute(localMidnight(date), pick(0, 95) * 15);
      // Lasts 15 to 120 minutes, so a late event crosses midnight: one from 23:45 can run to
      // 01:45.
      f.end = f.start.addSecs(60 * 15 * pick(1, 8));
    }
    return CalEvent(f);
  }
};

struct DayBenchInput {
  std::vector<UpcomingCard> dayCards;
  std::vector<UpcomingCard> upcoming;
  std::vector<CalEvent> events;
  Availability availability;
};

const DayBenchInput& dayBenchInput() {
  // Built once, on the first call, and shared afterwards. The local midnights inside follow the
  // time zone in force at that first call, which is why main makes it before changing the zone.
  static const DayBenchInput input = [] {
    DayBenchData data;
    DayBenchInput in;
    for (int i = 0; i < 200; ++i) in.dayCards.push_back(data.card(i, 0, 0, true));
    // None in the seven days ahead, so no day there is over-full and the scan looks at all seven.
    for (int i = 0; i < 2000; ++i) {
      // Odd numbers fall 8 to 240 days ahead, even ones from 60 days back to today, a thousand of
      // each. Ids start at 1000 to keep clear of the day cards' 0 to 199.
      in.upcoming.push_back(i % 2 ? data.card(1000 + i, 8, 240, false) : data.card(1000 + i, -60, 0, false));
    }
    for (int i = 0; i < 500; ++i) in.events.push_back(data.event(i));
    Availability::Days days;
    for (int weekday = 1; weekday <= 7; ++weekday) days.insert(weekday, AvailabilityWindow{480, 1200});
    in.availability = Availability(days);
    return in;
  }();
  return input;
}

void BM_DayModel(benchmark::State& state) {
  const DayBenchInput& in = dayBenchInput();
  const QDateTime day = localMidnight(kDayBenchNow.date());
  for (auto _ : state) {
    const DayModel model = dayModelFor({.date = day,
                                        .now = kDayBenchNow,
                                        .dayCards = in.dayCards,
                                        .events = in.events,
                                        .upcoming = in.upcoming,
                                        .availability = in.availability});
    // Uses the result, so the compiler cannot drop the work being timed.
    benchmark::DoNotOptimize(model.layout.blocks.size());
  }
  // Made once more outside the timed loop, only to report what the input led to: a change that
  // empties the day or loses the evening shows in the counters.
  const DayModel model = dayModelFor({.date = day,
                                      .now = kDayBenchNow,
                                      .dayCards = in.dayCards,
                                      .events = in.events,
                                      .upcoming = in.upcoming,
                                      .availability = in.availability});
  state.counters["blocks"] = double(model.layout.blocks.size());
  state.counters["events"] = double(model.layout.events.size());
  state.counters["banner"] = model.overload ? 1 : 0;
  state.counters["evening"] = model.evening ? 1 : 0;
}

void useDayBenchZone(const char* zone) {
  if (zone) {
    setenv("TZ", zone, 1);
  } else {
    unsetenv("TZ");
  }
  // The C library takes up the changed TZ here, so the refresh after it must not move ahead.
  tzset();
  refreshSystemZone();
}

}  // namespace
}  // namespace quorvel

int main(int argc, char** argv) {
  using namespace quorvel;
  // The inputs are made in Amsterdam time; the case runs as on a desktop, with TZ unset.
  useDayBenchZone("Europe/Amsterdam");
  // Called for its effect alone: it fills the shared input while the Amsterdam zone is set.
  dayBenchInput();
  useDayBenchZone(nullptr);
  // Registered by hand rather than by macro, so the name can tell which zone setting the case ran
  // under.
  benchmark::RegisterBenchmark("BM_DayModel/TZ-unset", BM_DayModel)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
