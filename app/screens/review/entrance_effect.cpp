/*
 * Draws the source as a picture, faded and shifted down, from the two values that setState stores.
 */
#include "app/screens/review/entrance_effect.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quorvel {

EntranceEffect::EntranceEffect(QObject* parent) : QGraphicsEffect(parent) {}

void EntranceEffect::setState(double opacity, double offset) {
  opacity = std::clamp(opacity, 0.0, 1.0);
  if (opacity == _opacity && offset == _offset) return;
  const bool grew = offset > _offset;
  _opacity = opacity;
  _offset = offset;
  // A smaller offset still fits within the bounds already announced, so only growth has to renew
  // them.
  if (grew) updateBoundingRect();
  update();
}

QRectF EntranceEffect::boundingRectFor(const QRectF& rect) const {
  return rect.adjusted(0, 0, 0, std::ceil(std::max(0.0, _offset)));
}

void EntranceEffect::draw(QPainter* painter) {
  if (_opacity <= 0) return;
  QPoint at;
  const QPixmap picture = sourcePixmap(Qt::DeviceCoordinates, &at, QGraphicsEffect::NoPad);
  if (picture.isNull()) return;
  const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  painter->save();
  // The picture and its position are in device pixels, so the painter's transform is dropped and
  // the logical offset is scaled: 10 at a ratio of 2 adds 20.
  painter->setWorldTransform(QTransform());
  painter->setOpacity(painter->opacity() * _opacity);
  painter->drawPixmap(QPointF(at.x(), at.y() + _offset * ratio), picture);
  painter->restore();
}

}  // namespace quorvel
