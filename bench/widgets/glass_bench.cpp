#include "bench/widgets/widget_bench.h"

#include <QPainter>

#include "app/root/root_frame.h"
#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_picture.h"
#include "app/widgets/glass/glass_sheet.h"
#include "app/widgets/glass/glass_surface.h"
#include "app/widgets/text/plain_label.h"
#include "platform/detach.h"

#include <QVBoxLayout>

namespace {

using namespace quorvel;
using namespace quorvel::bench;

// A busy 1280 x 720 page: 120 rounded cards with a coloured mark and two lines of text.
class BusyPage final : public QWidget {
protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& pal = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), pal.background);
    p.setFont(textFont(TextStyle::body));
    for (int i = 0; i < 120; ++i) {
      const QRect card(16 + (i % 10) * 126, 16 + (i / 10) * 58, 118, 50);
      p.setPen(Qt::NoPen);
      p.setBrush(pal.surface);
      p.drawRoundedRect(card, 12, 12);
      p.setBrush(pal.boardColors.isEmpty() ? pal.accent : pal.boardColors[i % pal.boardColors.size()]);
      p.drawRoundedRect(QRect(card.left() + 8, card.top() + 8, 16, 16), 5, 5);
      p.setPen(pal.ink);
      p.drawText(card.adjusted(30, 6, -6, -26), QStringLiteral("Kaart %1").arg(i + 1));
    }
  }
};

struct Scene {
  Scene() {
    page = new BusyPage;
    detach(frame.navigator().pushPage(page));
    showPage(frame);
  }
  RootFrame frame;
  QWidget* page = nullptr;
};

constexpr double kScale = 0.4;  // the picture's scale on a screen of ratio 1

void BM_PagePictureAndBlur(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    QImage picture = gaussianBlur(renderWidget(&scene.frame.pageArea(), kScale), kScale * 22);
    benchmark::DoNotOptimize(picture.constBits());
  }
}
BENCHMARK(BM_PagePictureAndBlur)->Unit(benchmark::kMillisecond);

// The same picture through Qt's own blur, for comparison.
void BM_PagePictureAndQtBlur(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    QImage picture = sceneBlur(renderWidget(&scene.frame.pageArea(), kScale), kScale * 22);
    benchmark::DoNotOptimize(picture.constBits());
  }
}
BENCHMARK(BM_PagePictureAndQtBlur)->Unit(benchmark::kMillisecond);

void BM_PictureRenderOnly(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    QImage picture = renderWidget(&scene.frame.pageArea(), kScale);
    benchmark::DoNotOptimize(picture.constBits());
  }
}
BENCHMARK(BM_PictureRenderOnly)->Unit(benchmark::kMillisecond);

// One frame of a 720 x 64 top bar that blurs what lies under it live.
void BM_LiveBlurPanelFrame(benchmark::State& state) {
  Scene scene;
  auto* bar = new GlassSurface(
      new PlainLabel(QStringLiteral("Werk · 120 kaarten"), TextStyle::titleMedium),
      {.borderRadius = 18, .blurSigma = 28, .opacity = 0.6, .padding = QMargins(20, 12, 20, 12)}, scene.page);
  bar->setGeometry(280, 40, 720, 64);
  bar->show();
  QCoreApplication::processEvents();
  QImage frame = frameImage(*bar);
  for (auto _ : state) {
    bar->render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["live_blur"] = bar->look().liveBlur ? 1 : 0;
}
BENCHMARK(BM_LiveBlurPanelFrame)->Unit(benchmark::kMillisecond);

QWidget* sheetContent() {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(24, 24, 24, 24);
  column->addStretch(1);
  auto* inner = new QWidget;
  auto* rows = new QVBoxLayout(inner);
  rows->addWidget(new PlainLabel(QStringLiteral("Kaart bewerken"), TextStyle::title));
  rows->addWidget(new PlainLabel(QStringLiteral("Morgen 09:30 · 45 minuten"), TextStyle::body, Tone::muted));
  auto* panel = new GlassSurface(inner, {.borderRadius = 26, .padding = QMargins(24, 22, 24, 22)});
  panel->setMinimumHeight(260);
  column->addWidget(panel);
  return content;
}

// Opens a sheet over the scene's page, the previous one closed at once.
struct SheetOpening {
  explicit SheetOpening(Scene& s)
      : scene(s), picture(gaussianBlur(renderWidget(&scene.frame.pageArea(), kScale), kScale * 22)) {}
  ~SheetOpening() { motion::setDurationScale(0); }

  void open() {
    motion::setDurationScale(0);
    if (sheet) scene.frame.navigator().pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    motion::setDurationScale(1);
    sheet = new GlassSheetRoute(sheetContent(), picture);
    detach(scene.frame.navigator().push(sheet));
  }
  bool opening() const { return sheet && sheet->progress() < 1.0; }

  Scene& scene;
  const QImage picture;
  GlassSheetRoute* sheet = nullptr;
};

// One 16 ms frame of the sheet's opening: the animation steps and the whole page area repaints.
void BM_SheetOpeningFrame(benchmark::State& state) {
  ManualAnimationClock clock;
  Scene scene;
  SheetOpening sheet(scene);
  QImage frame = frameImage(scene.frame.pageArea());
  double held = 0;
  timeFrames(
      state, clock, [&] { return sheet.opening(); },
      [&] {
        sheet.open();
        ManualAnimationClock::letAnimationsStart();
      },
      [&] {
        scene.frame.pageArea().render(&frame);
        held += sheet.sheet->holdsBelow() ? 1 : 0;
      });
  // The share of frames painted over the still picture of the page (the last one of each opening is not).
  state.counters["held_below"] = held / double(state.iterations());
}
BENCHMARK(BM_SheetOpeningFrame)->Unit(benchmark::kMillisecond);

// The first frame: the push, which also takes the still picture of the page below, and the paint.
void BM_SheetFirstFrame(benchmark::State& state) {
  ManualAnimationClock clock;
  Scene scene;
  SheetOpening sheet(scene);
  QImage frame = frameImage(scene.frame.pageArea());
  for (auto _ : state) {
    sheet.open();
    scene.frame.pageArea().render(&frame);
  }
}
BENCHMARK(BM_SheetFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
