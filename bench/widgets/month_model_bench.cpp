// The month calendar's derived values at their worst-case sizes: 5,000 calendar cards and 500
// events in the grid's range; the model (cards filed by day and the cells' loads) within 5 ms and
// a cell tap within 5 ms: the day's cards, load and events, and on the page the two cells restyled,
// the agenda made anew and the frame painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>

#include <time.h>
#include <cstdlib>
#include <random>

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/root/root_frame.h"
#include "app/screens/calendar/calendar_grid.h"
#include "app/screens/calendar/calendar_screen.h"
#include "app/screens/calendar/month_model.h"
#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/state/availability_provider.h"
#include "app/state/calendar_cards_provider.h"
#include "app/state/events_provider.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/navigator.h"
#include "bench/widgets/widget_bench.h"
#include "platform/async_value.h"
#include "platform/clock.h"
#include "platform/detach.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "tests/support/manual_timers.h"

namespace quorvel {
namespace {

// Every case and the page's own clock take this fixed local time, so the cards, today's cell and
// the tapped days are the same on whatever date the bench runs.
const QDateTime kMonthBenchNow(QDate(2026, 12, 16), QTime(10, 30), Qt::LocalTime);

// The fixed seed repeats the same lists from run to run. Each pick() moves the generator on, so
// adding, dropping or reordering a draw changes the values of whatever is made after it.
struct MonthBenchData {
  std::mt19937 random{20261216};
  // Both bounds can be drawn: pick(0, 2) == 0 holds for about one draw in three.
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

  // Server cards carry UTC times, as the repository reads them; some lie outside the grid.
  UpcomingCard card(int i) {
    QuorvelCard::Fields f;
    f.id = QString::number(i);
    f.listId = QStringLiteral("l");
    f.title = QStringLiteral("Kaart %1").arg(i);
    // Sixty days either way runs from 17 October 2026 to 14 February 2027.
    const QDate day = kMonthBenchNow.date().addDays(pick(-60, 60));
    // About a third get a start, on a quarter from 06:00 (24 * 15 = 360 minutes) to 23:00 (92 * 15
    // = 1380). The others get a due time of 00:00, 06:00, 12:00 or 18:00 instead, so no card has
    // both.
    if (pick(0, 2) == 0) {
      f.startAt = atMinute(localMidnight(day), pick(24, 92) * 15).toUTC();
    } else {
      // Midnight in Amsterdam on 17 December is 23:00 UTC on the 16th, so the UTC date alone does
      // not tell the card's local day.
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
    // The top bound is the last day of the grid: with 5 rows, 5 * 7 - 1 = 34 days after its first.
    const QDate date = range.start.date().addDays(pick(0, range.rows * 7 - 1));
    // About one event in twenty is all-day. It keeps local midnights, ending one to three days on,
    // whereas timed events are turned into UTC.
    if (f.allDay) {
      f.start = localMidnight(date);
      f.end = localMidnight(date.addDays(pick(1, 3)));
    } else {
      f.start = atMinute(localMidnight(date), pick(0, 95) * 15).toUTC();
      // A length of 15 to 120 minutes can carry an event over midnight: 23:45 plus two hours ends
      // at 01:45 the next day.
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

// Made on the first call and kept until the program ends, so the reference handed out stays valid.
// The local midnights inside are those of the time zone in force at that first call, so main has
// to call this before it unsets TZ.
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
    // Replaces the window the loop just gave day 7, leaving that day without one.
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

// Each turn times making the input and the whole model, reading the month's load, and destroying
// the model again.
void BM_MonthModel(benchmark::State& state) {
  const MonthBenchInput& in = monthBenchInput();
  for (auto _ : state) {
    const MonthModel model(monthBenchModelInput(in));
    benchmark::DoNotOptimize(model.loadOf(in.month).level());
  }
  // Made once more after timing has stopped, for counters that show how many cards the model filed
  // under today.
  const MonthModel model(monthBenchModelInput(in));
  state.counters["today_cards"] = double(model.cardsOn(kMonthBenchNow).size());
  state.counters["today_level"] = model.loadOf(kMonthBenchNow).level();
}

// The model is built once outside the loop, so only the three lookups for 18 December are timed.
void BM_MonthCellTap(benchmark::State& state) {
  const MonthBenchInput& in = monthBenchInput();
  const MonthModel model(monthBenchModelInput(in));
  const QDateTime day = localMidnight(kMonthBenchNow.date().addDays(2));
  for (auto _ : state) {
    const auto& cards = model.cardsOn(day);
    const DayLoad load = model.loadOf(day);
    const std::vector<const CalEvent*> events = model.eventsOf(day);
    // One sum uses all three results, which keeps the compiler from dropping a lookup whose value
    // nobody reads.
    benchmark::DoNotOptimize(cards.size() + size_t(load.work()) + events.size());
  }
}

// The page's holders answer at once with the bench's lists.
class MonthBenchCards final : public CalendarCardsNotifier {
public:
  // There is nothing to await, so the task is already finished when build() returns.
  QCoro::Task<QList<UpcomingCard>> build() override {
    const auto& cards = monthBenchInput().cards;
    co_return QList<UpcomingCard>(cards.begin(), cards.end());
  }
};
class MonthBenchAvailability final : public AvailabilityNotifier {
public:
  QCoro::Task<Availability> build() override { co_return monthBenchInput().availability; }
};

// sendEvent delivers before it returns and takes no ownership, so both events can live on the
// stack. The release names the left button as its cause but lists no buttons as held, since by
// then the button is up.
void monthBenchClick(QWidget* target) {
  const QPointF at = QRectF(target->rect()).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(target, &release);
}

// A tap on a cell of the shown page, alternating between two days of the month, up to the next
// painted frame.
void BM_MonthPageCellTap(benchmark::State& state) {
  motion::setDurationScale(0);
  const MonthBenchInput& in = monthBenchInput();
  ProviderContainer container;
  container.overrideWith(apiClientProvider, [](Ref&) {
    return std::make_shared<ApiClient>([] { return QStringLiteral("http://127.0.0.1:9"); },
                                       [] { return std::optional<QString>(QStringLiteral("tok")); },
                                       []() -> QCoro::Task<bool> { co_return false; });
  });
  container.overrideWith(preferenceStoreProvider, [](Ref&) -> std::shared_ptr<PreferenceStore> {
    return std::make_shared<MemoryPreferenceStore>();
  });
  container.overrideWith(clockProvider, [](Ref&) -> Clock { return [] { return kMonthBenchNow; }; });
  container.overrideWith(calendarCardsProvider, [] { return std::make_shared<MonthBenchCards>(); });
  container.overrideWith(availabilityProvider, [] { return std::make_shared<MonthBenchAvailability>(); });
  // Answers with all 500 events whatever window is asked for. The captured reference is to the
  // static input, and the body never suspends, so it is done with the closure before the call
  // returns.
  container.overrideWith(eventsProvider, [&in](Ref&, const DateWindow&) -> QCoro::Task<QList<CalEvent>> {
    co_return QList<CalEvent>(in.events.begin(), in.events.end());
  });
  // The context is made from these objects and the container, so they are declared before it and
  // destroyed after it.
  test::ManualTimers timers;
  RootFrame frame(nullptr, timers);
  ThemeManager theme;
  AppLifecycle lifecycle;
  Pickers pickers = Pickers::real([] { return kMonthBenchNow; });
  ScreenContext context{.state = container,
                        .navigator = frame.navigator(),
                        .messages = frame.messages(),
                        .theme = theme,
                        .timers = timers,
                        .lifecycle = lifecycle,
                        .pickers = pickers};
  bench::showPage(frame);
  detach(frame.navigator().pushPage(new CalendarScreen(context)), "the calendar");
  frame.navigator().finishTransition();
  CalendarGrid* grid = nullptr;
  // Waits until the grid is on screen and the cards are in, which keeps loading out of the timing.
  // The loop has no limit, so it depends on the object name month-grid.
  while (!grid || !grid->isVisible() || container.read(calendarCardsProvider).isLoading()) {
    QCoreApplication::processEvents();
    grid = frame.findChild<CalendarGrid*>(QStringLiteral("month-grid"));
  }
  const MonthGridRange range = monthGridRange(in.month);
  while (container.read(eventsProvider(DateWindow{range.start, range.end})).isLoading())
    QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  // The cells of 18 and 19 December, taken in turn so that no tap repeats the day before it. The
  // pointers are held for the whole loop, so the grid must keep its cells through a tap.
  MonthCell* days[] = {grid->cellOf(kMonthBenchNow.date().addDays(2)), grid->cellOf(kMonthBenchNow.date().addDays(3))};
  int i = 0;
  for (auto _ : state) {
    monthBenchClick(days[i++ % 2]);
    // Outside a running event loop, processEvents leaves deleteLater objects waiting. Sending the
    // deletions here charges them to the tap that caused them and stops old widgets piling up over
    // the run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  // Counted after timing, so the result shows how full the agenda was; each matching name adds
  // one.
  int rows = 0;
  for (QWidget* row : frame.findChild<QWidget*>(QStringLiteral("day-agenda"))->findChildren<QWidget*>())
    rows += row->objectName().startsWith(QStringLiteral("day-card-")) ||
            row->objectName().startsWith(QStringLiteral("day-event-"));
  state.counters["agenda_rows"] = rows;
  frame.navigator().pop();
  QCoreApplication::processEvents();
}

// A null zone removes TZ, which returns to the system's setting. The variable has to change first,
// then tzset() makes the C library read it, and only then is the app's own zone refreshed.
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
  // Qt picks its platform when the application object is made, so the default must be set before
  // that; a value already in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  loadBundledFonts(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bundle/data/assets")));
  // The inputs are made in Amsterdam time; the cases run as on a desktop, with TZ unset.
  useMonthBenchZone("Europe/Amsterdam");
  // Called only to build the static input while Amsterdam time is in force.
  monthBenchInput();
  useMonthBenchZone(nullptr);
  benchmark::RegisterBenchmark("BM_MonthModel/TZ-unset", BM_MonthModel)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_MonthCellTap/TZ-unset", BM_MonthCellTap)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_MonthPageCellTap/TZ-unset", BM_MonthPageCellTap)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
