// The day timeline and the day arc at their busiest: a full paint of the timeline with 100 items
// in 10 columns (budget 8 ms), one drag step and one edge-scroll tick with their repaints (4 ms
// each), and one frame of the arc's reveal with 100 beads at 900 x 150 (4 ms).
#include "bench/widgets/widget_bench.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "app/models/availability.h"
#include "app/root/root_frame.h"
#include "app/screens/today/day_arc.h"
#include "app/screens/today/day_timeline.h"
#include "app/screens/today/day_view_model.h"
#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/drag/drag_controller.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/navigator.h"
#include "platform/detach.h"
#include "platform/provider_container.h"
#include "tests/support/manual_timers.h"
#include "tests/support/screen_context.h"

namespace {

using namespace quorvel;
using namespace quorvel::bench;
using namespace std::chrono_literals;

const QDateTime kPartsBenchDay = localMidnight(QDate(2026, 6, 2));
const QDateTime kPartsBenchNow = atMinute(kPartsBenchDay, 11 * 60);

// Ten groups of ten cards that overlap each other, so each group stands in ten columns, all of
// them within the first 12 hours that a 720 px page shows.
struct PartsBenchDay {
  PartsBenchDay() {
    const QString colors[] = {QStringLiteral("#e0643c"), QStringLiteral("#5f7ea6"), QStringLiteral("#6e8b6b")};
    for (int group = 0; group < 10; ++group) {
      for (int i = 0; i < 10; ++i) {
        QuorvelCard::Fields f;
        f.id = QStringLiteral("c%1-%2").arg(group).arg(i);
        f.listId = QStringLiteral("l");
        f.title = QStringLiteral("Kaart %1 met een titel die niet past").arg(group * 10 + i);
        // Cards of a group start 3 minutes apart and last at least 60, so they all overlap: group
        // 0 starts between 06:00 and 06:27, and its first card ends at 07:00. The next group
        // starts 70 minutes after.
        f.startAt = atMinute(kPartsBenchDay, 360 + group * 70 + i * 3);
        f.durationMinutes = 60 + (i % 3) * 15;
        // Priority, completion and checklist progress vary with i, so the blocks do not all paint
        // the same parts. Cards 0, 4 and 8 of a group have priority 3, and the odd ones have 1 of
        // 4 checklist items done.
        f.priority = i % 4 == 0 ? std::optional<int>(3) : std::nullopt;
        f.completed = i % 5 == 0;
        f.checklistTotal = i % 2 ? 4 : 0;
        f.checklistDone = i % 2;
        UpcomingCard::Fields u;
        u.card = QuorvelCard(f);
        u.boardId = QStringLiteral("b");
        u.boardName = QStringLiteral("Werk");
        u.boardColor = colors[i % 3];
        cards.push_back(UpcomingCard(u));
      }
    }
    Availability::Days days;
    for (int weekday = 1; weekday <= 7; ++weekday) days.insert(weekday, AvailabilityWindow{540, 1020});
    model = dayModelFor({kPartsBenchDay, kPartsBenchNow, cards, events, upcoming, Availability(days), 2, false});
  }
  std::vector<UpcomingCard> cards;
  std::vector<CalEvent> events;
  std::vector<UpcomingCard> upcoming;
  DayModel model;
};

std::shared_ptr<const DayModel> partsBenchModel() {
  auto owner = std::make_shared<PartsBenchDay>();
  // Points at the model but shares ownership of the whole PartsBenchDay, so the cards it was made
  // from live as long as anyone holds the pointer.
  return std::shared_ptr<const DayModel>(owner, &owner->model);
}

// Counts the paints a widget gets, to show that a timed step repaints what it moved.
class PartsBenchPaints final : public QObject {
public:
  int count = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The comparison adds 1 for a paint and 0 for any other event.
    count += event->type() == QEvent::Paint;
    return false;
  }
};

// A shown page with the busy day on its timeline, on timers that move only when a benchmark
// advances them. Members are initialised in the order they are declared, so timers must stay above
// frame, and context below all it is made from.
struct PartsScene {
  PartsScene() : frame(nullptr, timers), context(test::screenContext(state, frame, theme, timers, lifecycle, pickers)) {
    motion::setDurationScale(0);
    timeline = new DayTimeline(context, {});
    detach(frame.navigator().pushPage(timeline));
    showPage(frame);
    frame.navigator().finishTransition();
    timeline->setDay(kPartsBenchDay, kPartsBenchNow, partsBenchModel());
    QCoreApplication::processEvents();
  }

  // Both lookups go by object name and give null when no widget has it, so the names here must
  // follow those the timeline sets.
  QWidget* ground() const { return timeline->findChild<QWidget*>(QStringLiteral("timeline-ground")); }
  QWidget* block(const QString& id) const { return timeline->findChild<QWidget*>(QStringLiteral("block-") + id); }

  void send(QWidget* to, QEvent::Type type, QPoint global) {
    // The local point is worked out anew for each event, because the block may have moved since
    // the last one. On release no button is held any more, as Qt reports the buttons after the
    // event.
    QMouseEvent event(type, to->mapFromGlobal(global), global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
    QApplication::sendEvent(to, &event);
  }

  ProviderContainer state;
  ThemeManager theme;
  test::ManualTimers timers;
  AppLifecycle lifecycle;
  Pickers pickers;
  RootFrame frame;
  ScreenContext context;
  DayTimeline* timeline = nullptr;
};

// Reorders the values it is given, and needs at least one. For an even count it takes the upper of
// the middle two: 4, 1, 3, 2 gives 3.
double partsBenchMedian(std::vector<double>& values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The whole timeline repainted as the window paints it, every item on screen.
void BM_TimelineFullPaintHundredItemsInTenColumns(benchmark::State& state) {
  PartsScene scene;
  PartsBenchPaints paints;
  for (QWidget* w : scene.ground()->findChildren<TimelineBlock*>()) w->installEventFilter(&paints);
  int frames = 0;
  for (auto _ : state) {
    scene.ground()->update();
    // update() only marks the ground and posts a request; sending the posted events here does the
    // painting inside the timed step.
    QCoreApplication::sendPostedEvents();
    ++frames;
  }
  // A figure of 100 means that the hundred blocks were painted once a frame on average.
  state.counters["block_paints_per_frame"] = double(paints.count) / double(frames);
}
BENCHMARK(BM_TimelineFullPaintHundredItemsInTenColumns)->Unit(benchmark::kMillisecond);

// The pointer goes down and up a quarter hour at a time, so every step moves the block.
void BM_TimelineDragStep(benchmark::State& state) {
  PartsScene scene;
  QWidget* block = scene.block(QStringLiteral("c1-0"));
  const QPoint origin = block->mapToGlobal(QPoint(block->width() / 2, 6));
  scene.send(block, QEvent::MouseButtonPress, origin);
  // The press has to be held before it becomes a drag. The manual timers let that time pass at
  // once, with no real wait.
  scene.timers.advance(500ms);
  if (!DragController::of(block)->isDragging()) state.SkipWithError("the drag did not start");
  QCoreApplication::processEvents();
  PartsBenchPaints paints;
  // Put on after the drag has started and its events have run, so the paints of picking the block
  // up are not counted.
  block->installEventFilter(&paints);
  std::vector<double> steps;
  int step = 0;
  for (auto _ : state) {
    const int quarter = (step++ % 8) < 4 ? step % 4 : 4 - step % 4;
    // Counted from the press point, not from the last position, so the pointer stays between 0 and
    // 56 px below it however long the run.
    const QPoint at = origin + QPoint(0, 14 * quarter);
    const auto begin = std::chrono::steady_clock::now();
    scene.send(block, QEvent::MouseMove, at);
    QCoreApplication::sendPostedEvents();
    // The sample is taken before push_back runs, so growth of the list stays out of the median,
    // though not out of the benchmark's own time.
    steps.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
  state.counters["median_ms"] = partsBenchMedian(steps);
  state.counters["block_paints_per_step"] = double(paints.count) / double(step);
  // Ends the drag before the scene is torn down.
  scene.send(block, QEvent::MouseButtonRelease, origin);
}
BENCHMARK(BM_TimelineDragStep)->Unit(benchmark::kMillisecond);

// The pointer held in the bottom edge zone: each 16 ms tick scrolls 6 px, the block follows and
// the window repaints.
void BM_TimelineEdgeTick(benchmark::State& state) {
  PartsScene scene;
  QAbstractScrollArea* area = scene.timeline->scrollArea();
  QScrollBar* bar = area->verticalScrollBar();
  QWidget* block = scene.block(QStringLiteral("c0-0"));
  const QPoint origin = block->mapToGlobal(QPoint(block->width() / 2, 6));
  scene.send(block, QEvent::MouseButtonPress, origin);
  scene.timers.advance(500ms);
  // 20 px above the lower end of the viewport. The pointer then stays still, and the scrolling
  // comes from the timers alone.
  const QPoint edge =
      area->viewport()->mapToGlobal(QPoint(area->viewport()->width() / 2, area->viewport()->height() - 20));
  scene.send(block, QEvent::MouseMove, edge);
  QCoreApplication::processEvents();
  PartsBenchPaints paints;
  block->installEventFilter(&paints);
  std::vector<double> ticks;
  for (auto _ : state) {
    // At the end of its range the bar cannot move and a tick would measure nothing, so it goes
    // back to the top with the clock paused. Paints of the block during that jump still enter the
    // count.
    if (bar->value() >= bar->maximum()) {
      state.PauseTiming();
      bar->setValue(0);
      QCoreApplication::processEvents();
      state.ResumeTiming();
    }
    const auto begin = std::chrono::steady_clock::now();
    // Sets off what is due within 16 ms on the manual timers; the line below then delivers the
    // repaint it asked for.
    scene.timers.advance(16ms);
    QCoreApplication::sendPostedEvents();
    ticks.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
  state.counters["median_ms"] = partsBenchMedian(ticks);
  state.counters["block_paints_per_tick"] = double(paints.count) / double(ticks.size());
  scene.send(block, QEvent::MouseButtonRelease, edge);
}
BENCHMARK(BM_TimelineEdgeTick)->Unit(benchmark::kMillisecond);

// One frame of the reveal: a 16 ms step of the animation and the arc's paint at 900 x 150.
void BM_ArcRevealFrameHundredBeads(benchmark::State& state) {
  ManualAnimationClock clock;
  ProviderContainer container;
  ThemeManager theme;
  test::ManualTimers timers;
  AppLifecycle lifecycle;
  Pickers pickers;
  RootFrame frame(nullptr, timers);
  ScreenContext context = test::screenContext(container, frame, theme, timers, lifecycle, pickers);
  // The reveal is an animation, so it needs its real duration, unlike the other benches here. The
  // scale outlives this function, hence the return to 0 at the end.
  motion::setDurationScale(1);
  auto* page = new QWidget;
  auto* arc = new DayArc(context, {}, page);
  arc->setGeometry(0, 0, 900, 160);
  detach(frame.navigator().pushPage(page));
  showPage(frame);
  // With durations back on, the page's own transition would take time too, so it is brought to its
  // end before the arc is measured.
  frame.navigator().finishTransition();
  QWidget* canvas = arc->findChild<QWidget*>(QStringLiteral("day-arc-canvas"));
  QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
  int frames = 0;
  bool done = false;
  // The first callback holds until 60 frames have been counted, the second starts a reveal and
  // sets the count back to 0, and the third draws one frame. At 16 ms a step, 60 frames cover 960
  // ms.
  timeFrames(
      state, clock, [&] { return frames < 60; },
      [&] {
        // Another "all done" plays the reveal again from 0.
        done = !done;
        // A new day for each reveal: the model handed over earlier may still be held by the arc,
        // so it is not changed in place.
        std::shared_ptr<PartsBenchDay> other = std::make_shared<PartsBenchDay>();
        other->model.arcDone = done;
        arc->setDay(kPartsBenchDay, kPartsBenchNow, std::shared_ptr<const DayModel>(other, &other->model));
        ManualAnimationClock::letAnimationsStart();
        frames = 0;
      },
      [&] {
        ++frames;
        QPainter p(&image);
        // Draws the canvas straight into the image, so the figure holds the arc's own paint and
        // not that of the window around it.
        canvas->render(&p);
      });
  motion::setDurationScale(0);
}
BENCHMARK(BM_ArcRevealFrameHundredBeads)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
