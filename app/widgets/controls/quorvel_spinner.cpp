/*
 * Draws three bars whose heights follow from a single repeating phase, each bar a little behind
 * the one before. The static functions turn a phase and an area into rectangles without touching
 * the widget, and paintEvent draws what they return. The phase runs only while the widget is
 * visible and motion is not reduced; readMotionSetting decides this on construction, on showing
 * and when the setting changes.
 */
#include "app/widgets/controls/quorvel_spinner.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/motion/tween.h"

namespace quorvel {

namespace {

using namespace std::chrono_literals;

constexpr auto kCycle = 1200ms;

// The design box the bars are drawn in, in its own units.
struct SpinnerMetrics {
  double boxWidth = 164;
  double boxHeight = 124;
  double barWidth = 40;
  double radius = 14;
  // The last bar ends at 124 + 40 = 164, the box's width, with gaps of 22 between the bars.
  std::array<double, 3> lefts{0, 62, 124};
  double lag = 0.125;
  double grow = 0.4;
  double shortest = 0.4;
};

constexpr SpinnerMetrics kSpinner;

}  // namespace

QuorvelSpinner::QuorvelSpinner(double size, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), _size(size), _color(std::move(color)), _phase(new Tween(this)) {
  setAccessibleName(QStringLiteral("Laden"));
  setAccessibleRole(this, QAccessible::ProgressBar);
  setAccessibleBusy(this, true);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  if (ThemeManager* theme = ThemeManager::current()) {
    connect(theme, &ThemeManager::reduceMotionChanged, this, &QuorvelSpinner::readMotionSetting);
  }
  // Takes over the setting, but can't start the phase yet, as the widget is not visible; showEvent
  // does that.
  readMotionSetting();
}

void QuorvelSpinner::setColor(std::optional<QColor> color) {
  if (color == _color) return;
  _color = std::move(color);
  update();
}

bool QuorvelSpinner::isAnimating() const { return _phase->isRunning(); }

double QuorvelSpinner::barHeight(int index, double t) {
  // The added 1 keeps the remainder positive: bar 2 at `t` 0 gives 0.75, so it is in the shrinking
  // part. Growing takes the first 0.4 of the cycle and shrinking the rest.
  const double phase = std::fmod(t - kSpinner.lag * index + 1.0, 1.0);
  const double range = 1.0 - kSpinner.shortest;
  if (phase < kSpinner.grow)
    return kSpinner.shortest + range * motion::ease(motion::easeOutCubic(), phase / kSpinner.grow);
  return 1.0 - range * motion::ease(motion::easeInOut(), (phase - kSpinner.grow) / (1.0 - kSpinner.grow));
}

std::array<QRectF, 3> QuorvelSpinner::barRects(const QSizeF& area, double t, bool reducedMotion) {
  // Dividing the shorter side by the box's width is enough, as the box is wider than tall. At 32
  // by 32 the scale is about 0.195 and the bars hang from about 3.9 below the top.
  const double scale = std::min(area.width(), area.height()) / kSpinner.boxWidth;
  const QPointF origin((area.width() - kSpinner.boxWidth * scale) / 2,
                       (area.height() - kSpinner.boxHeight * scale) / 2);
  std::array<QRectF, 3> bars;
  for (int i = 0; i < 3; ++i) {
    const double h = reducedMotion ? 1.0 : barHeight(i, t);
    bars[i] = QRectF(origin.x() + kSpinner.lefts[i] * scale, origin.y(), kSpinner.barWidth * scale,
                     h * kSpinner.boxHeight * scale);
  }
  return bars;
}

QSize QuorvelSpinner::sizeHint() const {
  const int edge = int(std::ceil(_size));
  return {edge, edge};
}

void QuorvelSpinner::paintEvent(QPaintEvent*) {
  const QColor color = _color.value_or(AppPalette::of(this).accent);
  const double scale = std::min(width(), height()) / kSpinner.boxWidth;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  for (const QRectF& bar : barRects(size(), _phase->value(), _reducedMotion)) {
    const double r = std::min(kSpinner.radius * scale, bar.height() / 2);
    painter.drawRoundedRect(bar, r, r);
  }
}

void QuorvelSpinner::showEvent(QShowEvent*) { readMotionSetting(); }

// A hidden spinner costs nothing; it resumes from where it stood.
void QuorvelSpinner::hideEvent(QHideEvent*) { _phase->stop(); }

void QuorvelSpinner::readMotionSetting() {
  const ThemeManager* theme = ThemeManager::current();
  const bool reduced = theme && theme->reduceMotion();
  if (reduced != _reducedMotion) {
    _reducedMotion = reduced;
    update();
  }
  // A phase already running is left alone, so a repeated call doesn't restart the cycle.
  if (_reducedMotion) {
    _phase->stop();
  } else if (!_phase->isRunning() && isVisible()) {
    _phase->repeat(kCycle);
  }
}

}  // namespace quorvel
