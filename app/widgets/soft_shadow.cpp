#include "app/widgets/soft_shadow.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quorvel {

void paintSoftShadow(QPainter& painter, const QRectF& panel, double radius, int spread, double opacity, double drop) {
  if (spread <= 0 || opacity <= 0) return;
  painter.save();
  painter.setPen(Qt::NoPen);
  // Each ring adds the same share; stacked, they give `opacity` at the edge and fade outwards.
  const double share = 1.0 - std::pow(1.0 - opacity, 1.0 / spread);
  QColor shade(0, 0, 0);
  shade.setAlphaF(share);
  painter.setBrush(shade);
  const QRectF base = panel.translated(0, drop);
  for (int i = spread; i >= 1; --i) {
    const double grow = i;
    QPainterPath ring;
    ring.addRoundedRect(base.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    painter.drawPath(ring);
  }
  painter.restore();
}

}  // namespace quorvel
