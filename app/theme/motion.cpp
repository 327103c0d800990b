/*
 * Keeps two process-wide settings, a duration scale and a reduced-motion flag, and builds easing
 * curves as values. The settings are independent: scaled() and instant() look at the scale alone,
 * so a caller that honours reduced motion has to ask reduced() as well.
 */
#include "app/theme/motion.h"

#include <QPointF>
#include <algorithm>
#include <cmath>

namespace quorvel::motion {

namespace {

double gScale = 1.0;
bool gReduced = false;

}  // namespace

double durationScale() { return gScale; }

// A negative scale becomes 0, so instant() holds exactly when the stored scale is 0.
void setDurationScale(double scale) { gScale = std::max(0.0, scale); }

std::chrono::milliseconds scaled(std::chrono::milliseconds specified) {
  // Rounds to the nearest millisecond: 5 ms at a scale of 0.05 gives 0, although instant() is
  // still false then.
  return std::chrono::milliseconds(std::llround(double(specified.count()) * gScale));
}

bool instant() { return gScale <= 0.0; }

bool reduced() { return gReduced; }

void setReduced(bool reduced) { gReduced = reduced; }

QEasingCurve cubic(double x1, double y1, double x2, double y2) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1.0, 1.0));
  return curve;
}

QEasingCurve linear() { return QEasingCurve(QEasingCurve::Linear); }
QEasingCurve easeIn() { return cubic(0.42, 0.0, 1.0, 1.0); }
QEasingCurve easeOut() { return cubic(0.0, 0.0, 0.58, 1.0); }
QEasingCurve easeInOut() { return cubic(0.42, 0.0, 0.58, 1.0); }
QEasingCurve easeInCubic() { return cubic(0.55, 0.055, 0.675, 0.19); }
QEasingCurve easeOutCubic() { return cubic(0.215, 0.61, 0.355, 1.0); }
QEasingCurve fastOutSlowIn() { return cubic(0.4, 0.0, 0.2, 1.0); }
QEasingCurve easeOutBack() { return cubic(0.175, 0.885, 0.32, 1.275); }

QEasingCurve elasticOut() {
  QEasingCurve curve(QEasingCurve::OutElastic);
  curve.setAmplitude(1.0);
  curve.setPeriod(0.4);
  return curve;
}

QEasingCurve sheetOpen() { return cubic(0.22, 1.0, 0.36, 1.0); }

// Clamps the progress, not the result: easeOutBack() can still give more than 1 on its way.
double ease(const QEasingCurve& curve, double t) { return curve.valueForProgress(std::clamp(t, 0.0, 1.0)); }

}  // namespace quorvel::motion
