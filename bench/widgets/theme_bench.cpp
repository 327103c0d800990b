#include "bench/widgets/widget_bench.h"

#include <QGridLayout>
#include <QPainter>

#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/theme/theme_manager.h"

namespace {

using namespace quorvel;
using namespace quorvel::bench;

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

// A page of 200 tiles in a grid.
void fillWithTiles(QWidget& page) {
  auto* grid = new QGridLayout(&page);
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setSpacing(4);
  for (int i = 0; i < 200; ++i) grid->addWidget(new Tile(i, &page), i / 10, i % 10);
  showPage(page);
}

// Starts a change to the other theme.
void startChange(ThemeManager& theme) {
  theme.setThemeMode(theme.isDark() ? ThemeMode::light : ThemeMode::dark);
  ManualAnimationClock::letAnimationsStart();
}

// One frame of a light-dark change: the palette interpolated, the application palette set, and a
// page of 200 painted tiles repainted.
void BM_ThemeChangeFrame(benchmark::State& state) {
  ManualAnimationClock clock;
  motion::setDurationScale(1.0);
  ThemeManager theme;
  QWidget page;
  fillWithTiles(page);
  QImage frame = frameImage(page);
  startChange(theme);
  Tile::painted = 0;
  timeFrames(
      state, clock, [&] { return theme.isChanging(); }, [&] { startChange(theme); }, [&] { page.render(&frame); });
  // Shows that every frame really painted the whole page.
  state.counters["tiles_per_frame"] = benchmark::Counter(double(Tile::painted) / double(state.iterations()));
}
BENCHMARK(BM_ThemeChangeFrame)->Unit(benchmark::kMillisecond);

// The two halves of a frame apart: the palette step alone, and the page painted alone.
void BM_PaletteStepOnly(benchmark::State& state) {
  ManualAnimationClock clock;
  motion::setDurationScale(1.0);
  ThemeManager theme;
  QWidget page;
  fillWithTiles(page);
  timeFrames(
      state, clock, [&] { return theme.isChanging(); }, [&] { startChange(theme); }, [] {});
}
BENCHMARK(BM_PaletteStepOnly)->Unit(benchmark::kMillisecond);

void BM_PagePaintOnly(benchmark::State& state) {
  QWidget page;
  fillWithTiles(page);
  QImage frame = frameImage(page);
  for (auto _ : state) page.render(&frame);
}
BENCHMARK(BM_PagePaintOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
