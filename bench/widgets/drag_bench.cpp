#include "bench/widgets/widget_bench.h"

#include "app/root/root_frame.h"
#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/clamped_label.h"
#include "app/widgets/drag_controller.h"
#include "app/widgets/drag_layer.h"
#include "app/widgets/drag_source.h"
#include "app/widgets/drop_target.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/soft_shadow.h"
#include "platform/detach.h"
#include "tests/support/manual_timers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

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

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
