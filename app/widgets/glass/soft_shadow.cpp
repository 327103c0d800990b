#include "app/widgets/glass/soft_shadow.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <map>
#include <tuple>

namespace quorvel {

namespace {

int gSoftShadowRenders = 0;

// The rings, drawn straight onto the painter.
void paintShadowRings(QPainter& painter, const QRectF& base, double radius, int spread, double opacity) {
  // Each ring adds the same share; stacked, they give `opacity` at the edge and fade outwards.
  const double share = 1.0 - std::pow(1.0 - opacity, 1.0 / spread);
  QColor shade(0, 0, 0);
  shade.setAlphaF(share);
  painter.setPen(Qt::NoPen);
  painter.setBrush(shade);
  for (int i = spread; i >= 1; --i) {
    const double grow = i;
    QPainterPath ring;
    ring.addRoundedRect(base.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    painter.drawPath(ring);
  }
}

bool onWholePixel(double v) { return std::abs(v - std::round(v)) < 1e-6; }

// The shadow of the smallest panel whose middle row and column are straight, at a pixel ratio:
// corners `reach` wide, one middle pixel, corners again.
struct SoftShadowPicture {
  QImage image;
  int reach;  // logical pixels from the shadow's outer edge to the middle
};

const SoftShadowPicture& softShadowPicture(double radius, int spread, double opacity, int ratio, bool antialiased) {
  // Never freed: a handful of shadows for the run.
  static auto& made = *new std::map<std::tuple<double, int, double, int, bool>, SoftShadowPicture>;
  const auto key = std::make_tuple(radius, spread, opacity, ratio, antialiased);
  if (auto found = made.find(key); found != made.end()) return found->second;
  ++gSoftShadowRenders;
  const int reach = spread + int(std::ceil(radius)) + 1;
  const int side = 2 * reach + 1;
  QImage image(side * ratio, side * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    paintShadowRings(p, QRectF(spread, spread, side - 2 * spread, side - 2 * spread), radius, spread, opacity);
  }
  return made.emplace(key, SoftShadowPicture{std::move(image), reach}).first->second;
}

}  // namespace

int softShadowRenders() { return gSoftShadowRenders; }

void paintSoftShadow(QPainter& painter, const QRectF& panel, double radius, int spread, double opacity, double drop) {
  if (spread <= 0 || opacity <= 0) return;
  const QRectF base = panel.translated(0, drop);
  const QTransform device = painter.deviceTransform();
  const double ratio = device.m11();
  const QRectF onDevice = device.mapRect(base);
  const int inner = int(std::ceil(radius)) + 1;
  // The picture in nine slices gives the same pixels where the panel stands on whole device
  // pixels; elsewhere (a fractional place, a rotation, a panel smaller than two corners) the
  // rings are drawn.
  const bool sliced = device.type() <= QTransform::TxScale && ratio == device.m22() && ratio >= 1 &&
                      onWholePixel(ratio) && onWholePixel(onDevice.left()) && onWholePixel(onDevice.top()) &&
                      onWholePixel(onDevice.width()) && onWholePixel(onDevice.height()) && base.width() >= 2 * inner &&
                      base.height() >= 2 * inner;
  painter.save();
  if (!sliced) {
    paintShadowRings(painter, base, radius, spread, opacity);
    painter.restore();
    return;
  }
  const int r = int(std::lround(ratio));
  const SoftShadowPicture& picture =
      softShadowPicture(radius, spread, opacity, r, painter.testRenderHint(QPainter::Antialiasing));
  const double reach = picture.reach;
  const QRectF outer = base.adjusted(-spread, -spread, spread, spread);
  // Columns and rows: the corner, the middle stretched, the corner.
  const double xs[] = {outer.left(), outer.left() + reach, outer.right() - reach, outer.right()};
  const double ys[] = {outer.top(), outer.top() + reach, outer.bottom() - reach, outer.bottom()};
  const int side = picture.image.width();
  const int sx[] = {0, int(reach) * r, int(reach + 1) * r, side};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const QRectF target(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1]));
      if (target.isEmpty()) continue;
      const QRectF source(QPointF(sx[column], sx[row]), QPointF(sx[column + 1], sx[row + 1]));
      painter.drawImage(target, picture.image, source);
    }
  }
  painter.restore();
}

}  // namespace quorvel
