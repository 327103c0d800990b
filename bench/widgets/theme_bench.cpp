#include <benchmark/benchmark.h>

#include <QAnimationDriver>
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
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

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& p = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), p.background);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 16, 16);
    painter.fillPath(card, p.surface);
    painter.setPen(QPen(p.line, 1));
    painter.drawPath(card);
    painter.setBrush(p.accent);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(12, 12, 16, 16));
    painter.setFont(textFont(TextStyle::body));
    painter.setPen(p.ink);
    painter.drawText(QRectF(36, 8, width() - 44, 24), Qt::AlignVCenter, _title);
    painter.setFont(textFont(TextStyle::small));
    painter.setPen(p.muted);
    painter.drawText(QRectF(12, 34, width() - 24, 20), Qt::AlignVCenter, QStringLiteral("Vandaag 14:00 · 45 min"));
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

  const auto startChange = [&] {
    theme.setThemeMode(theme.isDark() ? ThemeMode::light : ThemeMode::dark);
    // The animation reaches the driver through two queued calls.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  };
  startChange();
  for (auto _ : state) {
    if (!theme.isChanging()) {
      state.PauseTiming();
      startChange();
      state.ResumeTiming();
    }
    driver.step(16);
    page.repaint();
  }
  driver.uninstall();
}
BENCHMARK(BM_ThemeChangeFrame)->Unit(benchmark::kMillisecond);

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
