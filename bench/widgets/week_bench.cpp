// The week view at its budgets' sizes: seven columns of 50 cards from the agendas' data to painted
// (30 ms); one drag step of a lifted card across the columns (4 ms); "Plan mijn week" with 500
// candidates and 200 events, from the tap to the proposal on screen (50 ms); a week whose
// Wednesday holds 2,000 cards, to painted, to every height known, and through a refresh that
// retitles one of them.
// Medians in `median_ms`. The holders answer at once from data made beforehand: no request is
// timed.
#include "bench/widgets/widget_bench.h"

#include "app/root/root_frame.h"
#include "app/screens/week/week_card_chip.h"
#include "app/screens/week/week_chip_lines.h"
#include "app/screens/week/week_model.h"
#include "app/screens/week/week_view.h"
#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/services/record_facts.h"
#include "app/state/agenda_provider.h"
#include "app/state/availability_provider.h"
#include "app/state/events_provider.h"
#include "app/state/upcoming_cards_provider.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/drag/drag_controller.h"
#include "app/widgets/drag/drag_layer.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/layout/virtual_stack.h"
#include "platform/clock.h"
#include "platform/detach.h"
#include "platform/provider_container.h"
#include "tests/support/manual_timers.h"
#include "tests/support/screen_context.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace quorvel;
using namespace quorvel::bench;
using namespace std::chrono_literals;

const QDateTime kWeekBenchNow(QDate(2026, 12, 16), QTime(8, 0), Qt::LocalTime);

UpcomingCard weekBenchCard(int i, std::optional<QDateTime> start, std::optional<QDateTime> due, int minutes) {
  QuorvelCard::Fields f;
  f.id = QStringLiteral("c%1").arg(i);
  f.listId = QStringLiteral("l");
  f.title = QStringLiteral("Kaart %1 met een titel van twee regels of meer").arg(i);
  f.startAt = start ? std::optional(start->toUTC()) : std::nullopt;
  f.dueDate = due ? std::optional(due->toUTC()) : std::nullopt;
  f.durationMinutes = minutes;
  UpcomingCard::Fields u;
  u.card = QuorvelCard(f);
  u.boardId = QStringLiteral("b");
  u.boardName = QStringLiteral("Bord");
  u.boardColor = QStringLiteral("#3fa66b");
  return UpcomingCard(u);
}

// Answers what the scene holds for its day when it is built, so a refresh reads a change.
class WeekBenchAgenda final : public AgendaNotifier {
public:
  WeekBenchAgenda(QDateTime day, const QList<UpcomingCard>& cards) : AgendaNotifier(std::move(day)), _cards(cards) {}
  QCoro::Task<QList<UpcomingCard>> build() override { co_return _cards; }

private:
  const QList<UpcomingCard>& _cards;
};

class WeekBenchAvailability final : public AvailabilityNotifier {
public:
  QCoro::Task<Availability> build() override { co_return defaultAvailability(); }
};

class WeekBenchUpcoming final : public UpcomingCardsNotifier {
public:
  explicit WeekBenchUpcoming(QList<UpcomingCard> cards) : _cards(std::move(cards)) {}
  QCoro::Task<QList<UpcomingCard>> build() override { co_return _cards; }

private:
  QList<UpcomingCard> _cards;
};

struct WeekScene {
  // `withEvents`: 200 events in and around the week, shown as chips too. `longDay`: the cards of
  // the Wednesday, the others keeping 50.
  explicit WeekScene(bool withEvents, int longDay = 50) : frame(nullptr, timers) {
    motion::setDurationScale(0);
    std::mt19937 random(20261216);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const std::array<QDateTime, 7> days = weekDays(kWeekBenchNow);
    int n = 0;
    for (const QDateTime& day : days) {
      QList<UpcomingCard>& list = agendas[day.date()];
      const int count = day.date() == kWeekBenchNow.date() ? longDay : 50;
      // A long day packs its cards into its hours.
      const int apart = std::max(1, std::min(15, 900 / count));
      for (int i = 0; i < count; ++i)
        list.append(weekBenchCard(n++, atMinute(day, 480 + (i * apart) % 900), std::nullopt, 15 * pick(1, 6)));
    }
    // 500 candidates for the week plan: open, due within the week, without a start.
    QList<UpcomingCard> upcoming;
    for (int i = 0; i < 500; ++i)
      upcoming.append(weekBenchCard(
          n++, std::nullopt, atMinute(localMidnight(kWeekBenchNow.date().addDays(pick(0, 6))), pick(32, 88) * 15),
          15 * pick(1, 8)));
    for (int i = 0; i < 200; ++i) {
      CalEvent::Fields f;
      f.calendarId = QStringLiteral("k");
      f.uid = QString::number(i);
      f.title = QStringLiteral("Afspraak");
      f.start = atMinute(localMidnight(kWeekBenchNow.date().addDays(pick(-1, 7))), pick(28, 80) * 15).toUTC();
      f.end = f.start.addSecs(60 * 15 * pick(1, 6));
      if (withEvents) events.append(CalEvent(f));
    }
    state.overrideWith(clockProvider, [](Ref&) -> Clock { return [] { return kWeekBenchNow; }; });
    state.overrideWith(agendaProvider, [this](const QDateTime& day) {
      return std::make_shared<WeekBenchAgenda>(day, agendas[day.date()]);
    });
    state.overrideWith(availabilityProvider, [] { return std::make_shared<WeekBenchAvailability>(); });
    state.overrideWith(upcomingCardsProvider, [upcoming] { return std::make_shared<WeekBenchUpcoming>(upcoming); });
    state.overrideWith(eventsProvider,
                       [this](Ref&, const DateWindow&) -> QCoro::Task<QList<CalEvent>> { co_return events; });
    context.emplace(test::screenContext(state, frame, theme, timers, lifecycle, pickers));
    page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    detach(frame.navigator().pushPage(page));
    showPage(frame);
    frame.navigator().finishTransition();
  }

  WeekView* makeView() {
    auto* view = new WeekView(
        *context, kWeekBenchNow, [](const QDateTime&) {}, [](const QDateTime&) {}, page);
    page->layout()->addWidget(view);
    return view;
  }

  test::ManualTimers timers;
  RootFrame frame;
  ProviderContainer state;
  ThemeManager theme;
  AppLifecycle lifecycle;
  Pickers pickers;
  std::optional<ScreenContext> context;
  std::map<QDate, QList<UpcomingCard>> agendas;
  QList<CalEvent> events;
  QWidget* page = nullptr;
};

double weekBenchMedian(std::vector<double>& values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// How far a view goes: to its first painted frame, or on until every day's height is known
// (`visit`: the first of the run, whose chips' titles were never counted, or a later one).
enum class WeekBenchShown { painted, measuredFirstVisit, measuredLaterVisit };

bool weekBenchMeasured(const WeekView* view) {
  const QList<VirtualStack*> stacks = view->findChildren<VirtualStack*>();
  return std::all_of(stacks.begin(), stacks.end(), [](const VirtualStack* stack) { return stack->isMeasured(); });
}

// A view made on the loaded holders, laid out and painted whole, with `longDay` cards on the
// Wednesday.
void weekViewToPainted(benchmark::State& state, int longDay, WeekBenchShown shown = WeekBenchShown::painted) {
  WeekScene scene(false, longDay);
  QImage image = frameImage(scene.frame);
  std::vector<double> times;
  std::vector<double> deletes;  // the view destroyed, untimed: what a tap that replaces it pays
  const int layouts = weekChipLineLayouts();
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    WeekView* view = scene.makeView();
    scene.page->layout()->activate();
    QCoreApplication::sendPostedEvents();
    scene.frame.render(&image);
    if (shown != WeekBenchShown::painted) {
      while (!weekBenchMeasured(view)) QCoreApplication::processEvents();
    }
    const auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    state.PauseTiming();
    const auto going = std::chrono::steady_clock::now();
    delete view;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    deletes.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - going).count());
    // As if the fonts changed: nothing counted before stands.
    if (shown == WeekBenchShown::measuredFirstVisit) emit qGuiApp->fontDatabaseChanged();
    state.ResumeTiming();
  }
  state.counters["median_ms"] = weekBenchMedian(times);
  state.counters["layouts"] = double(weekChipLineLayouts() - layouts) / double(state.iterations());
  state.counters["delete_ms"] = weekBenchMedian(deletes);
}

void BM_WeekViewSevenTimesFiftyCardsToPainted(benchmark::State& state) { weekViewToPainted(state, 50); }
BENCHMARK(BM_WeekViewSevenTimesFiftyCardsToPainted)->Unit(benchmark::kMillisecond);

// One pointer move of a lifted card, back and forth over the seven columns: the preview follows,
// the column under it lights up or goes dark, and the window repaints what changed.
void BM_WeekDragStepAcrossColumns(benchmark::State& state) {
  WeekScene scene(false);
  WeekView* view = scene.makeView();
  scene.page->layout()->activate();
  QCoreApplication::processEvents();
  QWidget* chip = nullptr;
  for (QWidget* w : view->findChildren<QWidget*>())
    if (w->objectName() == QStringLiteral("week-card-c0")) chip = w;
  if (!chip) return state.SkipWithError("no chip");
  auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
    QMouseEvent event(type, chip->mapFromGlobal(global), global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
    QApplication::sendEvent(chip, &event);
  };
  const QPoint origin = chip->mapToGlobal(chip->rect().center());
  send(QEvent::MouseButtonPress, origin, Qt::LeftButton);
  scene.timers.advance(250ms);
  if (!scene.frame.dragLayer().controller().isDragging()) return state.SkipWithError("the drag did not start");
  QCoreApplication::processEvents();
  const int span = view->width() - 40;
  std::vector<double> steps;
  int step = 0;
  for (auto _ : state) {
    ++step;
    const int x = std::abs((step * 23) % (2 * span) - span);
    const QPoint at = view->mapToGlobal(QPoint(20 + x, view->height() / 2));
    const auto begin = std::chrono::steady_clock::now();
    send(QEvent::MouseMove, at, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    scene.frame.repaint();
    const auto end = std::chrono::steady_clock::now();
    steps.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
  }
  state.counters["median_ms"] = weekBenchMedian(steps);
  scene.frame.dragLayer().controller().cancel();
}
BENCHMARK(BM_WeekDragStepAcrossColumns)->Unit(benchmark::kMillisecond);

// The tap on "Plan mijn week" until the proposal is on screen: the holders read, the candidates
// chosen and planned around the events, and the dialog built and shown.
void BM_PlanMyWeekFiveHundredCandidates(benchmark::State& state) {
  WeekScene scene(true);
  WeekView* view = scene.makeView();
  scene.page->layout()->activate();
  QCoreApplication::processEvents();
  QAbstractButton* plan = view->findChild<QAbstractButton*>(QStringLiteral("week-plan"));
  if (!plan) return state.SkipWithError("no chip");
  std::vector<double> times;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    plan->click();
    QWidget* dialog = nullptr;
    while (!dialog) {
      QCoreApplication::processEvents();
      dialog = scene.frame.findChild<QWidget*>(QStringLiteral("week-proposal-dialog"));
    }
    scene.frame.repaint();
    const auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    state.PauseTiming();
    if (auto* cancel = dialog->findChild<QAbstractButton*>(QStringLiteral("week-proposal-cancel"))) cancel->click();
    scene.frame.navigator().finishTransition();
    while (scene.frame.findChild<QWidget*>(QStringLiteral("week-proposal-dialog")) ||
           plan->text() != QStringLiteral("Plan mijn week")) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.ResumeTiming();
  }
  state.counters["median_ms"] = weekBenchMedian(times);
}
BENCHMARK(BM_PlanMyWeekFiveHundredCandidates)->Unit(benchmark::kMillisecond);

// A view made on a week whose Wednesday holds 2,000 cards, laid out and painted whole: the long
// day makes only the chips near its view and measures the rest after the frame.
void BM_WeekViewLongDayToPainted(benchmark::State& state) { weekViewToPainted(state, 2000); }
BENCHMARK(BM_WeekViewLongDayToPainted)->Unit(benchmark::kMillisecond);

// As above, on until every height of the long day is known: all that showing the week costs,
// for the first visit of the run and for a later one.
void BM_WeekViewLongDayMeasuredFirstVisit(benchmark::State& state) {
  weekViewToPainted(state, 2000, WeekBenchShown::measuredFirstVisit);
}
BENCHMARK(BM_WeekViewLongDayMeasuredFirstVisit)->Unit(benchmark::kMillisecond);

void BM_WeekViewLongDayMeasuredLaterVisit(benchmark::State& state) {
  weekViewToPainted(state, 2000, WeekBenchShown::measuredLaterVisit);
}
BENCHMARK(BM_WeekViewLongDayMeasuredLaterVisit)->Unit(benchmark::kMillisecond);

// The Wednesday of 2,000 cards refreshed with one card in view retitled, until the window has
// painted it: every card comes again and one chip changes.
void BM_WeekLongDayOneCardRefresh(benchmark::State& state) {
  WeekScene scene(false, 2000);
  WeekView* view = scene.makeView();
  scene.page->layout()->activate();
  // Every height of the long day measured, as a while after it was first shown.
  for (int turn = 0; turn < 200; ++turn) QCoreApplication::processEvents();
  const QDateTime wednesday = localMidnight(kWeekBenchNow.date());
  QList<UpcomingCard>& cards = scene.agendas[kWeekBenchNow.date()];
  const UpcomingCard first = cards[1];
  const QString name = QStringLiteral("week-card-") + idOf(first);
  std::vector<double> times;
  int round = 0;
  for (auto _ : state) {
    QuorvelCard::Fields f = first.card().fields();
    f.title = QStringLiteral("Kaart hernoemd %1").arg(++round);
    UpcomingCard::Fields u = first.fields();
    u.card = QuorvelCard(f);
    cards[1] = UpcomingCard(u);
    const auto begin = std::chrono::steady_clock::now();
    // The holder built again: the day's cards come once more, one of them retitled.
    scene.state.invalidate(agendaProvider(wednesday));
    WeekCardChip* chip = nullptr;
    while (!chip || chip->shown().title != f.title) {
      QCoreApplication::processEvents();
      chip = view->findChild<WeekCardChip*>(name);
    }
    scene.frame.repaint();
    const auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
  }
  state.counters["median_ms"] = weekBenchMedian(times);
}
BENCHMARK(BM_WeekLongDayOneCardRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
