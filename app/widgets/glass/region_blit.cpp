/*
 * Draws rectangle by rectangle, replacing the painter's clip at each step, so a clip set by the
 * caller does not limit the result; restore() brings it back.
 */
#include "app/widgets/glass/region_blit.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

namespace quorvel {

void blitRegion(QPainter& painter, const QRegion& region, const QImage& picture, QPoint at) {
  const double ratio = picture.devicePixelRatio();
  const QRect box(at, (QSizeF(picture.size()) / ratio).toSize());
  painter.save();
  for (const QRect& rect : region) {
    const QRect part = rect & box;
    if (part.isEmpty()) continue;
    painter.setClipRect(part);
    // The source is in picture pixels: at ratio 2, a part 10 to the right of `at` starts at pixel
    // 20.
    painter.drawImage(QRectF(part), picture,
                      QRectF(QPointF(part.topLeft() - box.topLeft()) * ratio, QSizeF(part.size()) * ratio));
  }
  painter.restore();
}

void fillRegion(QPainter& painter, const QRegion& region, const QColor& colour) {
  painter.save();
  for (const QRect& rect : region) {
    painter.setClipRect(rect);
    painter.fillRect(rect, colour);
  }
  painter.restore();
}

}  // namespace quorvel
