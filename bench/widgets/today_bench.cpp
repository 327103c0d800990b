// The "Vandaag" page: the deadline list's first painted frame with 1,000 rows (budget 30 ms), the
// day view's one timer tick, which renews its time and rebuilds the day, and that tick as the
// window paints it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>

#include <ctime>

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/root/root_frame.h"
#include "app/screens/today/day_view.h"
#include "app/screens/today/today_list.h"
#include "app/services/date_utils.h"
#include "app/state/agenda_provider.h"
#include "app/state/boards_notifier.h"
#include "app/state/events_provider.h"
#include "app/state/upcoming_cards_provider.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_context.h"
#include "bench/widgets/widget_bench.h"
#include "platform/clock.h"
#include "platform/detach.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "tests/support/manual_timers.h"
#include "tests/support/widgets.h"

#include <memory>

namespace {

using namespace quorvel;

const QDateTime kTodayBenchNow(QDate(2026, 3, 11), QTime(10, 15));

UpcomingCard todayBenchCard(int i, int dayOffset, std::optional<int> startMinute, bool done = false) {
  QuorvelCard::Fields f;
  f.completed = done;
  if (done) f.completedAt = kTodayBenchNow.addSecs(-600).toUTC();
  f.id = QString::number(i);
  f.listId = QStringLiteral("l");
  f.title = QStringLiteral("Kaart met een wat langere titel %1").arg(i);
  const QDateTime day = dateOnly(kTodayBenchNow).addDays(dayOffset);
  if (startMinute) {
    f.startAt = atMinute(day, *startMinute).toUTC();
    f.durationMinutes = 45;
  } else {
    f.dueDate = day.toUTC();
  }
  return UpcomingCard({.card = QuorvelCard(f),
                       .listName = QStringLiteral("Lijst"),
                       .boardId = QStringLiteral("b%1").arg(i % 7),
                       .boardName = QStringLiteral("Bord"),
                       .boardColor = QStringLiteral("#e0643c")});
}

QList<UpcomingCard>& todayBenchUpcoming() {
  static QList<UpcomingCard> cards;
  return cards;
}
QList<UpcomingCard>& todayBenchDay() {
  static QList<UpcomingCard> cards;
  return cards;
}

class TodayBenchUpcoming final : public UpcomingCardsNotifier {
public:
  QCoro::Task<QList<UpcomingCard>> build() override { co_return todayBenchUpcoming(); }
};
class TodayBenchBoards final : public BoardsNotifier {
public:
  QCoro::Task<QList<Board>> build() override { co_return QList<Board>(); }
};
class TodayBenchAgenda final : public AgendaNotifier {
public:
  explicit TodayBenchAgenda(QDateTime day) : AgendaNotifier(std::move(day)) {}
  QCoro::Task<QList<UpcomingCard>> build() override { co_return todayBenchDay(); }
};

// A state scope with the lists above and no server: everything else fails at once.
struct TodayBenchScope {
  TodayBenchScope() {
    motion::setDurationScale(0);
    container.overrideWith(apiClientProvider, [](Ref&) {
      return std::make_shared<ApiClient>([] { return QStringLiteral("http://127.0.0.1:9"); },
                                         [] { return std::optional<QString>(QStringLiteral("tok")); },
                                         []() -> QCoro::Task<bool> { co_return false; });
    });
    container.overrideWith(preferenceStoreProvider, [](Ref&) -> std::shared_ptr<PreferenceStore> {
      return std::make_shared<MemoryPreferenceStore>();
    });
    container.overrideWith(clockProvider, [this](Ref&) -> Clock { return [this] { return now; }; });
    container.overrideWith(upcomingCardsProvider, [] { return std::make_shared<TodayBenchUpcoming>(); });
    container.overrideWith(boardsProvider, [] { return std::make_shared<TodayBenchBoards>(); });
    container.overrideWith(agendaProvider,
                           [](const QDateTime& day) { return std::make_shared<TodayBenchAgenda>(day); });
    frame.resize(bench::kPageSize);
    frame.show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  QDateTime now = kTodayBenchNow;
  ProviderContainer container;
  test::ManualTimers timers;
  RootFrame frame{nullptr, timers};
  ThemeManager theme;
  AppLifecycle lifecycle;
  Pickers pickers = Pickers::real([] { return kTodayBenchNow; });
  ScreenContext context{.state = container,
                        .navigator = frame.navigator(),
                        .messages = frame.messages(),
                        .theme = theme,
                        .timers = timers,
                        .lifecycle = lifecycle,
                        .pickers = pickers};
};

// From making the list over 1,000 loaded cards to its first painted frame.
void BM_DeadlineListFirstFrame(benchmark::State& state) {
  todayBenchUpcoming().clear();
  for (int i = 0; i < state.range(0); ++i) todayBenchUpcoming().append(todayBenchCard(i, i % 40 - 5, std::nullopt));
  TodayBenchScope scope;
  scope.container.read(upcomingCardsProvider);
  scope.container.read(boardsProvider);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  for (auto _ : state) {
    auto* list = new TodayList(scope.context);
    list->resize(bench::kPageSize);
    list->show();
    QImage image = bench::frameImage(*list);
    list->render(&image);
    benchmark::DoNotOptimize(image.constBits());
    state.PauseTiming();
    delete list;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeadlineListFirstFrame)->Arg(1000)->Unit(benchmark::kMillisecond);

// The view's minute: the time renewed, the day rebuilt and painted, over 40 cards of the day.
void BM_DayViewMinuteTick(benchmark::State& state) {
  todayBenchUpcoming().clear();
  todayBenchDay().clear();
  for (int i = 0; i < 40; ++i)
    todayBenchDay().append(todayBenchCard(i, 0, i % 3 ? std::optional<int>(480 + 15 * i) : std::nullopt));
  TodayBenchScope scope;
  auto* view = new DayView(
      scope.context, dateOnly(kTodayBenchNow), [](const QDateTime&) {}, &scope.frame);
  view->resize(bench::kPageSize);
  view->show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QImage image = bench::frameImage(*view);
  for (auto _ : state) {
    scope.now = scope.now.addSecs(60);
    scope.timers.advance(std::chrono::seconds(60));
    view->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["timers"] = scope.timers.running();
}
BENCHMARK(BM_DayViewMinuteTick)->Unit(benchmark::kMillisecond);

// The process's CPU time, every thread's.
double todayBenchCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// How often Qt's pool threads ("Thread (pooled)") have been switched to so far: each time the
// raster engine hands them part of a fill, they wake.
long todayBenchPoolWakeups() {
  long wakeups = 0;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
    if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("Thread (pooled)")) continue;
    QFile status(tasks.filePath(task + QStringLiteral("/status")));
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
        wakeups += line.mid(line.indexOf(':') + 1).trimmed().toLong();
    }
  }
  return wakeups;
}

// Counts the pixels that paint events ask the window's widgets to paint.
class TodayBenchPaints final : public QObject {
public:
  long pixels = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) pixels += long(r.width()) * r.height();
    }
    return false;
  }
};

// The minute as the window has it: a full day (16 blocks of several boards, two done, five calendar
// events, an all-day event, an over-full day ahead, three cards still to plan) on a shown page of the
// root frame, the clock moved a minute, the timers run (the minute clock and the refresh, which
// fails at once without a server), and every frame of the sun's glide painted into the window's
// backing store as the window would. The counters: CPU time of every thread, the pool threads'
// wake-ups and the pixels painted, per minute. The argument is the minute of the day the clock
// starts at: 10:15, whose sky keeps its colour, or 17:30, whose sky changes colour every few minutes.
void BM_DayViewMinuteTickPainted(benchmark::State& state) {
  todayBenchUpcoming().clear();
  todayBenchDay().clear();
  for (int i = 0; i < 16; ++i) todayBenchDay().append(todayBenchCard(i, 0, 420 + 55 * i, i % 7 == 3));
  for (int i = 0; i < 3; ++i) todayBenchDay().append(todayBenchCard(100 + i, 0, std::nullopt));
  for (int i = 0; i < 12; ++i) todayBenchUpcoming().append(todayBenchCard(200 + i, 1, 480 + 60 * i));
  QList<CalEvent> events;
  for (int i = 0; i < 6; ++i) {
    CalEvent::Fields f;
    f.calendarId = QStringLiteral("k");
    f.uid = QString::number(i);
    f.title = QStringLiteral("Afspraak");
    f.color = QStringLiteral("#5f7ea6");
    const QDateTime day = dateOnly(kTodayBenchNow);
    if (i == 0) {
      f.allDay = true;
      f.start = day;
      f.end = day.addDays(1);
    } else {
      f.start = atMinute(day, 450 + 140 * i).toUTC();
      f.end = f.start.addSecs(60 * 45);
    }
    events.append(CalEvent(f));
  }
  TodayBenchScope scope;
  scope.now = atMinute(dateOnly(kTodayBenchNow), int(state.range(0)));
  scope.container.overrideWith(eventsProvider,
                               [events](Ref&, const DateWindow&) -> QCoro::Task<QList<CalEvent>> { co_return events; });
  auto* view = new DayView(scope.context, dateOnly(kTodayBenchNow), [](const QDateTime&) {});
  detach(scope.frame.navigator().pushPage(view));
  scope.frame.navigator().finishTransition();
  bench::ManualAnimationClock clock;
  motion::setDurationScale(1);
  for (int i = 0; i < 200; ++i) {
    clock.advanceBy(bench::kFrame);
    QCoreApplication::processEvents();
  }
  if (!test::hasKey(&scope.frame, QStringLiteral("overload-banner")) ||
      !test::hasKey(&scope.frame, QStringLiteral("day-arc-canvas")))
    state.SkipWithError("the day is not shown whole");
  TodayBenchPaints paints;
  qApp->installEventFilter(&paints);
  const double cpuBefore = todayBenchCpuMs();
  const long poolBefore = todayBenchPoolWakeups();
  long minutes = 0;
  for (auto _ : state) {
    scope.now = scope.now.addSecs(60);
    scope.timers.advance(std::chrono::seconds(60));
    QCoreApplication::processEvents();
    for (int frame = 0; frame < 45; ++frame) {
      clock.step(bench::kFrame);
      QCoreApplication::processEvents();
    }
    ++minutes;
  }
  qApp->removeEventFilter(&paints);
  const double perMinute = minutes ? 1.0 / double(minutes) : 0;
  state.counters["cpu_ms"] = (todayBenchCpuMs() - cpuBefore) * perMinute;
  state.counters["pool_wakeups"] = double(todayBenchPoolWakeups() - poolBefore) * perMinute;
  state.counters["painted_px"] = double(paints.pixels) * perMinute;
  motion::setDurationScale(0);
}
BENCHMARK(BM_DayViewMinuteTickPainted)->Arg(615)->Arg(1050)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) { return quorvel::bench::runWidgetBenchmarks(argc, argv); }
