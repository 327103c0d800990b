/*
 * Paints a round check mark and plays a short pop with a ring and dots when it turns done.
 * `setDone()` creates the burst widget on the window and starts the tween; each tween change
 * reaches `step()`, which places the burst, hands it the current value and shows it. While the
 * burst is visible it paints the glyph too, and the check leaves its own square blank.
 * `endBurst()` takes the burst away when the tween finishes or the check is hidden. At rest the
 * check draws a cached image.
 */
#include "app/widgets/controls/ink_check.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/motion.h"
#include "app/widgets/motion/tween.h"

namespace quorvel {

namespace {

using namespace std::chrono_literals;

constexpr auto kPop = 560ms;

struct BurstMetrics {
  double reach = 1.3;  // how far past the glyph's edge the burst may paint, in sizes
  int dots = 8;
  double ringStroke = 1.6;
  double ringOpacity = 0.55;
  double dotOpacity = 0.9;
};

constexpr BurstMetrics kBurst;

void paintGlyph(QPainter& p, QPointF centre, double size, double scale, bool done, const AppPalette& palette) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Moving the origin to the centre before scaling makes the glyph grow and shrink about its
  // middle, not its corner.
  p.translate(centre);
  p.scale(scale, scale);
  const QRectF box(-size / 2, -size / 2, size, size);
  if (done) {
    paintIcon(p, box, Icon::checkCircle, IconFace::fill, palette.accent);
  } else {
    paintIcon(p, box, Icon::circle, IconFace::regular, palette.muted);
  }
  p.restore();
}

// The ring and the eight dots around the check at animation value `a`.
class Burst final : public QWidget {
public:
  Burst(QWidget* window, const InkCheck* check) : QWidget(window), _check(check) {
    setObjectName(QStringLiteral("ink-burst"));
    // The burst covers neighbouring widgets, so clicks must pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  // Written by `step()` before each repaint; runs from 0 to 1.
  double value = 0;

protected:
  void paintEvent(QPaintEvent*) override {
    const double s = _check->glyphSize();
    const double a = value;
    const double e = motion::ease(motion::easeOutCubic(), a);
    const double fade = std::clamp(1.0 - a, 0.0, 1.0);
    const QColor color = AppPalette::of(this).accent;
    const QPointF c = QRectF(rect()).center();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withOpacity(color, kBurst.ringOpacity * fade), kBurst.ringStroke * fade + 0.2));
    // The radius grows from 0.5 to 1.25 sizes: at size 24, from 12 to 30 pixels.
    const double ring = (0.75 * e + 0.5) * s;
    p.drawEllipse(c, ring, ring);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(color, kBurst.dotOpacity * fade));
    for (int k = 0; k < kBurst.dots; ++k) {
      const bool odd = k % 2 == 1;
      const double angle = double(k) / kBurst.dots * 2 * std::numbers::pi + (odd ? 0.18 : -0.1);
      // Dots start 0.35 sizes out and travel 0.55, 0.71 or 0.87 sizes by `k % 3`. At size 24 the
      // farthest go from 8.4 to 29.28 pixels, inside the 43.2 that `reach` leaves on each side.
      const double distance = ((k % 3) * 0.16 + 0.55) * s * e + 0.35 * s;
      const double radius = 0.11 * s * (1 - 0.8 * a) * (odd ? 0.7 : 1.0);
      p.drawEllipse(c + QPointF(std::cos(angle), std::sin(angle)) * distance, radius, radius);
    }
    // The glyph over its burst; the check itself leaves its square empty meanwhile.
    paintGlyph(p, c, s, InkCheck::popScale(a), _check->isDone(), AppPalette::of(this));
  }

private:
  const InkCheck* _check;
};

}  // namespace

InkCheck::InkCheck(bool done, double size, QWidget* parent)
    : QWidget(parent), _done(done), _size(size), _pop(new Tween(this)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(_pop, &Tween::changed, this, &InkCheck::step);
  connect(_pop, &Tween::finished, this, &InkCheck::endBurst);
}

// The burst is the window's child, so it would outlive the check it points to. The pointer is null
// if the window deleted it first.
InkCheck::~InkCheck() { delete _burst.data(); }

void InkCheck::setDone(bool done) {
  if (done == _done) return;
  const bool completes = !_done && done;
  _done = done;
  update();
  if (!completes) return;
  if (QWidget* top = window(); top && top != this) {
    // Drops a burst still playing, so that `_burst` holds the one in use.
    endBurst();
    _burst = new Burst(top, this);
  }
  // Linear, because `popScale()` and the burst's painting apply their own easing.
  _pop->run(0.0, 1.0, kPop, motion::linear());
}

bool InkCheck::isAnimating() const { return _pop->isRunning(); }

double InkCheck::popScale(double t) {
  if (t <= 0.25) return 1.0 - 0.22 * motion::ease(motion::easeOut(), t / 0.25);
  return 0.78 + 0.22 * motion::ease(motion::elasticOut(), (t - 0.25) / 0.75);
}

QSize InkCheck::sizeHint() const {
  const int edge = int(std::ceil(_size));
  return {edge, edge};
}

void InkCheck::setOpacity(double opacity) {
  if (opacity == _opacity) return;
  _opacity = opacity;
  update();
}

void InkCheck::paintEvent(QPaintEvent*) {
  if (_burst && _burst->isVisible()) return;
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setOpacity(_opacity);
  if (isAnimating()) {
    paintGlyph(p, QRectF(rect()).center(), _size, popScale(_pop->value()), _done, palette);
    return;
  }
  const QColor color = _done ? palette.accent : palette.muted;
  const qreal ratio = devicePixelRatioF();
  // Size, pixel ratio, colour and state decide the cached pixels; opacity is applied while
  // drawing, so it is no part of the test. A 24 pixel square at ratio 1.5 is kept as 36 by 36.
  if (_rest.isNull() || _rest.size() != size() * ratio || _rest.devicePixelRatio() != ratio || _restColor != color ||
      _restDone != _done) {
    _rest = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    _rest.setDevicePixelRatio(ratio);
    _rest.fill(Qt::transparent);
    QPainter glyph(&_rest);
    paintGlyph(glyph, QRectF(rect()).center(), _size, 1.0, _done, palette);
    _restColor = color;
    _restDone = _done;
  }
  p.drawImage(QPointF(0, 0), _rest);
}

void InkCheck::moveEvent(QMoveEvent*) { step(); }

void InkCheck::hideEvent(QHideEvent*) {
  // The burst belongs to the window and would stay on screen after the check is hidden.
  _pop->stop();
  endBurst();
}

void InkCheck::step() {
  update();
  auto* burst = static_cast<Burst*>(_burst.data());
  if (!burst) return;
  // At size 24 the edge is 24 * 3.6 = 86.4 pixels; the aligned rectangle rounds outwards, so
  // nothing is cut off.
  const double edge = _size * (1 + 2 * kBurst.reach);
  const QPointF centre = mapTo(window(), QRectF(rect()).center());
  burst->setGeometry(QRectF(centre.x() - edge / 2, centre.y() - edge / 2, edge, edge).toAlignedRect());
  burst->value = _pop->value();
  if (!burst->isVisible()) {
    burst->show();
    burst->raise();
  }
  burst->update();
}

void InkCheck::endBurst() {
  // Later: this may run while the window walks its children to hide them.
  if (QWidget* burst = _burst.data()) {
    burst->hide();
    burst->deleteLater();
  }
  // Cleared at once, since deletion comes later and `step()` must not show the old burst again.
  _burst = nullptr;
  update();
}

}  // namespace quorvel
