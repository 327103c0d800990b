#include <benchmark/benchmark.h>

#include <QAnimationDriver>
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/theme/theme_manager.h"
#include "platform/gui/font_loader.h"

namespace {

using namespace quorvel;

// Animation time moved by the benchmark, so each step is one frame of the change.
class SteppedDriver final : public QAnimationDriver {
public:
  SteppedDriver() { install(); }
  void step(qint64 ms) {
    _elapsed += ms;
    advance();
  }
  qint64 elapsed() const override { return _elapsed; }

private:
  qint64 _elapsed = 0;
};

// A card-like tile that paints from the palette in effect, as kit widgets do.
class Tile final : public QWidget {
public:
  explicit Tile(int index, QWidget* parent) : QWidget(parent), _title(QStringLiteral("Kaart %1").arg(index)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  static inline long painted = 0;

protected:
  void paintEvent(QPaintEvent*) override {
    ++painted;
    const AppPalette& p = AppPalette::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), p.background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(p.surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 16, 16);
    painter.setBrush(p.accent);
    painter.drawEllipse(QRectF(12, 8, 14, 14));
    painter.setFont(textFont(TextStyle::body));
    painter.setPen(p.ink);
    painter.drawText(QRectF(34, 4, width() - 42, 22), Qt::AlignVCenter, _title);
  }

private:
  QString _title;
};

// One frame of a light-dark change: the palette interpolated, the application palette set, and a
// page of 200 painted tiles repainted.
void BM_ThemeChangeFrame(benchmark::State& state) {
  SteppedDriver driver;
  motion::setDurationScale(1.0);
  ThemeManager theme;
  QWidget page;
  page.resize(1280, 720);
  auto* grid = new QGridLayout(&page);
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setSpacing(4);
  for (int i = 0; i < 200; ++i) grid->addWidget(new Tile(i, &page), i / 10, i % 10);
  page.show();
  QCoreApplication::processEvents();
  // The whole page painted into an image of its size: the offscreen screen may be smaller than it.
  QImage frame(page.size(), QImage::Format_ARGB32_Premultiplied);

  const auto startChange = [&] {
    theme.setThemeMode(theme.isDark() ? ThemeMode::light : ThemeMode::dark);
    // The animation reaches the driver through two queued calls.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  };
  startChange();
  Tile::painted = 0;
  for (auto _ : state) {
    if (!theme.isChanging()) {
      state.PauseTiming();
      startChange();
      state.ResumeTiming();
    }
    driver.step(16);
    page.render(&frame);
  }
  // Shows that every frame really painted the whole page.
  state.counters["tiles_per_frame"] = benchmark::Counter(double(Tile::painted) / double(state.iterations()));
  driver.uninstall();
}
BENCHMARK(BM_ThemeChangeFrame)->Unit(benchmark::kMillisecond);

// The two halves of a frame apart: the palette step alone, and the page painted alone.
void BM_PaletteStepOnly(benchmark::State& state) {
  SteppedDriver driver;
  motion::setDurationScale(1.0);
  ThemeManager theme;
  QWidget page;
  auto* grid = new QGridLayout(&page);
  for (int i = 0; i < 200; ++i) grid->addWidget(new Tile(i, &page), i / 10, i % 10);
  page.resize(1280, 720);
  page.show();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    if (!theme.isChanging()) {
      state.PauseTiming();
      theme.setThemeMode(theme.isDark() ? ThemeMode::light : ThemeMode::dark);
      for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
      state.ResumeTiming();
    }
    driver.step(16);
  }
  driver.uninstall();
}
BENCHMARK(BM_PaletteStepOnly)->Unit(benchmark::kMillisecond);

void BM_PagePaintOnly(benchmark::State& state) {
  QWidget page;
  auto* grid = new QGridLayout(&page);
  for (int i = 0; i < 200; ++i) grid->addWidget(new Tile(i, &page), i / 10, i % 10);
  page.resize(1280, 720);
  page.show();
  QCoreApplication::processEvents();
  QImage frame(page.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) page.render(&frame);
}
BENCHMARK(BM_PagePaintOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  loadBundledFonts(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bundle/data/assets")));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
