#pragma once

#include "platform/export.h"

#include <QRectF>

class QPainter;

namespace quorvel {

// A soft shadow under a rounded panel: `spread` pixels of rings that fade out, a little below the
// panel, reaching `opacity` of black at the panel's edge. Cheaper than a blur, and it scales.
QUORVEL_EXPORT void paintSoftShadow(QPainter& painter, const QRectF& panel, double radius, int spread, double opacity,
                                    double drop);

}  // namespace quorvel
