// The "Vandaag" page: the deadline list's first painted frame with 1,000 rows (budget 30 ms), and
// the day view's one timer tick, which renews its time and rebuilds the day.
#include <QCoreApplication>
#include <QPainter>

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/root/root_frame.h"
#include "app/screens/today/day_view.h"
#include "app/screens/today/today_list.h"
#include "app/services/date_utils.h"
#include "app/state/agenda_provider.h"
#include "app/state/boards_notifier.h"
#include "app/state/upcoming_cards_provider.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/pickers.h"
#include "bench/widgets/widget_bench.h"
#include "platform/clock.h"
#include "platform/detach.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "tests/support/manual_timers.h"

#include <memory>

namespace {

using namespace quorvel;

const QDateTime kTodayBenchNow(QDate(2026, 3, 11), QTime(10, 15));

UpcomingCard todayBenchCard(int i, int dayOffset, std::optional<int> startMinute) {
  QuorvelCard::Fields f;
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

}  // namespace

int main(int argc, char** argv) { return quorvel::bench::runWidgetBenchmarks(argc, argv); }
