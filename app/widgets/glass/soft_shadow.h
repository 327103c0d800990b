#pragma once

#include "platform/export.h"

#include <QRectF>

class QPainter;

namespace quorvel {

// A soft shadow under a rounded panel: `spread` pixels of rings that fade out, a little below the
// panel, reaching `opacity` of black at the panel's edge. Cheaper than a blur, and it scales: the
// shadow is drawn once per (radius, spread, opacity, pixel ratio) into a small picture that is
// painted in nine slices at any panel size.
QUORVEL_EXPORT void paintSoftShadow(QPainter& painter, const QRectF& panel, double radius, int spread, double opacity,
                                    double drop);

// Shadow pictures drawn in the run: for tests, which check that a repaint draws none.
QUORVEL_EXPORT int softShadowRenders();

}  // namespace quorvel
