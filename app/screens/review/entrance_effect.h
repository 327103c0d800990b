#pragma once

#include "platform/export.h"

#include <QGraphicsEffect>

namespace quorvel {

// Draws its widget faded and moved down, for an entrance: set on the widget while it enters and
// taken off when it has arrived, so a widget at rest costs nothing.
class QUORVEL_EXPORT EntranceEffect final : public QGraphicsEffect {
  Q_OBJECT
public:
  explicit EntranceEffect(QObject* parent = nullptr);

  // `offset` in logical pixels, downwards.
  void setState(double opacity, double offset);
  double opacity() const { return _opacity; }
  double offset() const { return _offset; }

protected:
  QRectF boundingRectFor(const QRectF& rect) const override;
  void draw(QPainter* painter) override;

private:
  double _opacity = 0;
  double _offset = 0;
};

}  // namespace quorvel
