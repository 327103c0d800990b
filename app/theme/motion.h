#pragma once

#include <QEasingCurve>
#include <chrono>

#include "platform/export.h"

namespace quorvel::motion {

// One scale for every animation's duration: 1 normally, 0 in tests (end states at once).
QUORVEL_EXPORT double durationScale();
QUORVEL_EXPORT void setDurationScale(double scale);

// The specified duration under the scale.
QUORVEL_EXPORT std::chrono::milliseconds scaled(std::chrono::milliseconds specified);
// Whether animations end at once (the scale is 0).
QUORVEL_EXPORT bool instant();

// The desktop asks for no animations: tweens end at once and repeating ones stand still. The
// theme manager in effect keeps it.
QUORVEL_EXPORT bool reduced();
QUORVEL_EXPORT void setReduced(bool reduced);

// A cubic Bezier from (0, 0) to (1, 1) through the two control points.
QUORVEL_EXPORT QEasingCurve cubic(double x1, double y1, double x2, double y2);

// The named curves.
QUORVEL_EXPORT QEasingCurve linear();
QUORVEL_EXPORT QEasingCurve easeIn();
QUORVEL_EXPORT QEasingCurve easeOut();
QUORVEL_EXPORT QEasingCurve easeInOut();
QUORVEL_EXPORT QEasingCurve easeInCubic();
QUORVEL_EXPORT QEasingCurve easeOutCubic();
QUORVEL_EXPORT QEasingCurve fastOutSlowIn();
// Ease out with an overshoot past the end before settling.
QUORVEL_EXPORT QEasingCurve easeOutBack();
// A decaying spring around the end, period 0.4.
QUORVEL_EXPORT QEasingCurve elasticOut();
// The bottom sheet's slide in.
QUORVEL_EXPORT QEasingCurve sheetOpen();

// The curve's value at progress `t` (0..1).
QUORVEL_EXPORT double ease(const QEasingCurve& curve, double t);

}  // namespace quorvel::motion
