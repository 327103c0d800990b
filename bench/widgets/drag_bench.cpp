#include "bench/widgets/widget_bench.h"

#include "app/root/root_frame.h"
#include "app/screens/board/insert_slot.h"
#include "app/screens/board/list_column.h"
#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/drag/drag_controller.h"
#include "app/widgets/drag/drag_layer.h"
#include "app/widgets/drag/drag_source.h"
#include "app/widgets/drag/drop_target.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/glass/soft_shadow.h"
#include "app/widgets/text/clamped_label.h"
#include "platform/detach.h"
#include "tests/support/manual_timers.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

using namespace quorvel;
using namespace quorvel::bench;
using namespace std::chrono_literals;

int tilePaints = 0;

// A stand-in for a card tile: a surface panel on a soft shadow with a two-line title, lit while a
// drag hovers over it.
class StandInTile final : public QWidget {
public:
  explicit StandInTile(int i) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->addWidget(new ClampedLabel(QStringLiteral("Kaart %1 met een titel die te lang is voor twee regels").arg(i),
                                       textFont(TextStyle::body), Tone::ink, 2));
  }
  void setLit(bool lit) {
    _lit = lit;
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    ++tilePaints;
    const AppPalette& pal = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(4, 3, -4, -5);
    paintSoftShadow(p, panel, 12, 4, 0.14, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(_lit ? pal.accentSoft : pal.surface);
    p.drawRoundedRect(panel, 12, 12);
  }

private:
  bool _lit = false;
};

// 200 tiles in ten columns of twenty, each a drop target, one of them the source of the drag.
struct DragScene {
  DragScene() : frame(nullptr, timers) {
    page = new QWidget;
    for (int i = 0; i < 200; ++i) {
      auto* tile = new StandInTile(i);
      tile->setParent(page);
      tile->setGeometry(8 + (i % 10) * 126, 8 + (i / 10) * 35, 124, 35);
      DropSpec spec;
      spec.kind = QStringLiteral("card");
      spec.onEnter = [tile](const DragItem&) { tile->setLit(true); };
      spec.onLeave = [tile] { tile->setLit(false); };
      new DropTarget(tile, std::move(spec));
      tiles.push_back(tile);
    }
    DragSpec spec;
    spec.kind = QStringLiteral("card");
    spec.preview = [](QPoint grab) {
      DragPreview preview;
      preview.size = QSize(260, 48);
      preview.hotSpot = grab;
      preview.scale = 1.04;
      preview.rotation = 0.035;
      preview.paint = [](QPainter& p) {
        const AppPalette& pal = AppPalette::of();
        const QRectF panel(0, 0, 260, 48);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(pal.surface, 0.85));
        p.drawRoundedRect(panel, 16, 16);
        p.setPen(pal.ink);
        p.setFont(textFont(TextStyle::body));
        p.drawText(panel.adjusted(12, 0, -12, 0), Qt::AlignVCenter, QStringLiteral("Kaart 1"));
      };
      return preview;
    };
    new DragSource(tiles.front(), std::move(spec));
    detach(frame.navigator().pushPage(page));
    showPage(frame);
  }

  void send(QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
    QWidget* source = tiles.front();
    const QPoint local = source->mapFromGlobal(global);
    QMouseEvent event(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
    QApplication::sendEvent(source, &event);
  }

  test::ManualTimers timers;
  RootFrame frame;
  QWidget* page = nullptr;
  std::vector<StandInTile*> tiles;
};

// One drag step: the pointer moves 7 px along a loop over the page, the controller moves the
// preview and finds the tile under it, and the window repaints what changed.
void BM_DragStepOverTwoHundredTiles(benchmark::State& state) {
  DragScene scene;
  const QPoint origin = scene.tiles.front()->mapToGlobal(QPoint(20, 15));
  scene.send(QEvent::MouseButtonPress, origin, Qt::LeftButton);
  scene.timers.advance(500ms);
  DragController& controller = scene.frame.dragLayer().controller();
  if (!controller.isDragging()) state.SkipWithError("the drag did not start");
  QCoreApplication::processEvents();
  const QPoint centre = scene.frame.mapToGlobal(scene.frame.rect().center());
  std::vector<double> steps;
  int step = 0;
  tilePaints = 0;
  for (auto _ : state) {
    const double a = ++step * 7.0 / 300.0;
    const QPoint at = centre + QPoint(int(std::lround(500 * std::cos(a))), int(std::lround(300 * std::sin(a))));
    const auto begin = std::chrono::steady_clock::now();
    scene.send(QEvent::MouseMove, at, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    const auto end = std::chrono::steady_clock::now();
    steps.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
  }
  std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
  state.counters["median_ms"] = steps[steps.size() / 2];
  state.counters["tile_paints_per_step"] = double(tilePaints) / double(step);
  scene.send(QEvent::MouseButtonRelease, centre, Qt::NoButton);
}
BENCHMARK(BM_DragStepOverTwoHundredTiles)->Unit(benchmark::kMillisecond);

// A board as the window shows it: 12 real list columns of 60 cards in a sideways row (every
// third card a colour band, every tenth an image cover still loading, labels on most, due dates
// on some), the preview on its glass, and the slots opening and closing at their real speed.
struct BoardDragScene {
  BoardDragScene() : frame(nullptr, timers) {
    const QDateTime now(QDate(2026, 3, 11), QTime(10, 0));
    static const char* colors[] = {"#e0643c", "#5f7ea6", "#3fa66b", "#b05fc7", "#d04f5f", "#8a8178"};
    QList<QuorvelLabel> labels;
    for (int l = 0; l < 6; ++l) {
      labels.append(QuorvelLabel(
          {.id = QStringLiteral("g%1").arg(l), .name = QStringLiteral("Label %1").arg(l), .color = colors[l]}));
    }
    auto* row = new QScrollArea;
    row->setFrameShape(QFrame::NoFrame);
    row->setWidgetResizable(true);
    row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    row->viewport()->setAutoFillBackground(false);
    auto* lists = new QHBoxLayout(content);
    lists->setContentsMargins(8, 8, 8, 8);
    lists->setSpacing(10);
    for (int l = 0; l < 12; ++l) {
      const QString listId = QStringLiteral("l%1").arg(l);
      ListColumnActions actions;
      actions.row = row;
      actions.paintPreviewPanel = [](QPainter& p, const QRectF& box, double radius) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(AppPalette::of().surface, 0.5));
        p.drawRoundedRect(box, radius, radius);
      };
      auto* column = new ListColumn(
          BoardList({.id = listId, .boardId = QStringLiteral("b1"), .name = QStringLiteral("Lijst %1").arg(l)}),
          frame.navigator(), std::move(actions), content);
      QList<QuorvelCard> cards;
      for (int i = 0; i < 60; ++i) {
        QuorvelCard::Fields card;
        card.id = QStringLiteral("c%1-%2").arg(l).arg(i);
        card.listId = listId;
        card.title = QStringLiteral("Kaart %1 van lijst %2 met een langere titel").arg(i).arg(l);
        card.position = double(i);
        if (i % 3 == 0) card.coverColor = QString::fromLatin1(colors[(l + i) % 6]);
        if (i % 10 == 5) card.coverImageUrl = QStringLiteral("http://127.0.0.1:9/cover.png");
        if (i % 4 != 3) card.labelIds.append(QStringLiteral("g%1").arg((l + i) % 6));
        if (i % 5 == 0) card.labelIds.append(QStringLiteral("g%1").arg((l + i + 2) % 6));
        if (i % 6 == 1) card.dueDate = now.addDays(i % 12 - 4).toUTC();
        cards.append(QuorvelCard(card));
      }
      column->setCards(cards, labels, now);
      lists->addWidget(column);
      columns.push_back(column);
    }
    lists->addStretch(1);
    row->setWidget(content);
    detach(frame.navigator().pushPage(row));
    frame.navigator().finishTransition();
    showPage(frame);
    // Every card of the columns in view measured: the board at rest, as a drag finds it.
    for (ListColumn* column : columns) {
      while (!column->visibleRegion().isEmpty() && !column->isMeasured()) QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
  }

  void send(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
    QMouseEvent event(type, target->mapFromGlobal(QPointF(global)), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
    QApplication::sendEvent(target, &event);
  }

  test::ManualTimers timers;
  ManualAnimationClock clock;
  RootFrame frame;
  std::vector<ListColumn*> columns;
};

// Paints of the board's tiles and slots, wherever they come from, and the window's repaints.
class BoardDragPaints final : public QObject {
public:
  explicit BoardDragPaints(const QWidget* window) : _window(window) {}
  int tiles = 0;
  int insertSlots = 0;
  int repaints = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      tiles += qobject_cast<CardTile*>(watched) != nullptr;
      insertSlots += qobject_cast<InsertSlot*>(watched) != nullptr;
    }
    repaints += event->type() == QEvent::UpdateRequest && watched == _window;
    return QObject::eventFilter(watched, event);
  }

private:
  const QWidget* _window;
};

double processCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One step as the window takes it: 16 ms of the slots' animation, the pointer 7 px further along a
// path across three lists and back (rising and falling over six tiles), and the window's repaint.
// With `apart` the move comes in a turn of its own after the frame has painted, as a real pointer's
// moves mostly do. CPU time of the whole process, so work handed to Qt's pool of painting threads
// counts too.
void BM_BoardDragStepAsInWindow(benchmark::State& state) {
  const bool apart = state.range(0) != 0;
  BoardDragScene scene;
  CardTile* tile = scene.columns[0]->tile(QStringLiteral("c0-1"));
  if (!tile) {
    state.SkipWithError("the tile stands not");
    return;
  }
  const QPoint origin = tile->mapToGlobal(QPoint(40, 30));
  scene.send(tile, QEvent::MouseButtonPress, origin, Qt::LeftButton);
  scene.timers.advance(500ms);
  DragController& controller = scene.frame.dragLayer().controller();
  if (!controller.isDragging()) state.SkipWithError("the drag did not start");
  // The preview's tilt settles before the steps are timed.
  for (int i = 0; i < 30; ++i) {
    scene.clock.advanceBy(kFrame);
    QCoreApplication::sendPostedEvents();
  }
  std::vector<double> cpu;
  std::vector<double> wall;
  int step = 0;
  BoardDragPaints paints(scene.frame.window());
  qApp->installEventFilter(&paints);
  for (auto _ : state) {
    ++step;
    const int span = 870;
    const int along = (step * 7) % (2 * span);
    const int x = along < span ? along : 2 * span - along;
    const int y = (step % 80) < 40 ? (step % 80) * 6 : (80 - step % 80) * 6;
    const double cpu0 = processCpuMs();
    const auto wall0 = std::chrono::steady_clock::now();
    scene.clock.step(kFrame);
    if (apart) QCoreApplication::sendPostedEvents();
    scene.send(tile, QEvent::MouseMove, origin + QPoint(x, y), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count());
    cpu.push_back(processCpuMs() - cpu0);
    // Animations started by the step reach the driver through queued calls, as between frames.
    state.PauseTiming();
    ManualAnimationClock::letAnimationsStart();
    state.ResumeTiming();
  }
  const auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  qApp->removeEventFilter(&paints);
  state.counters["median_cpu_ms"] = median(cpu);
  state.counters["median_wall_ms"] = median(wall);
  state.counters["tile_paints_per_step"] = double(paints.tiles) / step;
  state.counters["slot_paints_per_step"] = double(paints.insertSlots) / step;
  state.counters["repaints_per_step"] = double(paints.repaints) / step;
  controller.cancel();
  QCoreApplication::processEvents();
}
BENCHMARK(BM_BoardDragStepAsInWindow)->ArgName("apart")->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
