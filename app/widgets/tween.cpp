/*
 * Moves one number toward a target over time for a widget that paints with it. Each value, whether
 * from an animation tick, a jump or a direct set, passes through show, which stores it, asks the
 * owner for a repaint and then emits changed. A new run replaces the one in progress, and to
 * continues from the value last shown.
 */
#include "app/widgets/tween.h"

#include <QVariantAnimation>
#include <QWidget>
#include <cmath>

#include "app/theme/motion.h"

namespace quorvel {

Tween::Tween(QWidget* owner, double initial)
    : QObject(owner), _owner(owner), _animation(new QVariantAnimation(this)), _value(initial), _target(initial) {
  connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { show(v.toDouble()); });
  connect(_animation, &QVariantAnimation::finished, this, [this] {
    // Lands on the exact target, whatever the easing curve yields at its end.
    show(_target);
    emit finished();
  });
}

void Tween::to(double target, std::chrono::milliseconds specified, const QEasingCurve& curve) {
  run(_value, target, specified, curve);
}

void Tween::run(double from, double target, std::chrono::milliseconds specified, const QEasingCurve& curve) {
  // stop() does not emit finished, so a replaced run ends without that signal.
  _animation->stop();
  _target = target;
  const auto duration = motion::scaled(specified);
  // With no time to animate, the jump still emits changed and then finished, as a full run does.
  if (duration.count() <= 0) {
    show(target);
    emit finished();
    return;
  }
  _animation->setLoopCount(1);
  _animation->setEasingCurve(curve);
  _animation->setDuration(int(duration.count()));
  _animation->setStartValue(from);
  _animation->setEndValue(target);
  _animation->start();
}

void Tween::repeat(std::chrono::milliseconds period) {
  const auto duration = motion::scaled(period);
  if (duration.count() <= 0) return;
  _animation->stop();
  _target = 1.0;
  _animation->setLoopCount(-1);
  _animation->setEasingCurve(QEasingCurve::Linear);
  _animation->setDuration(int(duration.count()));
  _animation->setStartValue(0.0);
  _animation->setEndValue(1.0);
  // The fraction is the place in the cycle: 2.25 gives 0.25, and -0.25 gives 0.75 because floor
  // rounds down.
  const double phase = _value - std::floor(_value);
  _animation->start();
  // Comes after start(), which begins at time zero; phase 0.25 of 800 ms continues at 200 ms.
  _animation->setCurrentTime(int(std::lround(phase * double(duration.count()))));
}

void Tween::stop() {
  _animation->stop();
  _target = _value;
}

void Tween::set(double value) {
  _animation->stop();
  _target = value;
  show(value);
}

bool Tween::isRunning() const { return _animation->state() == QAbstractAnimation::Running; }

void Tween::show(double value) {
  _value = value;
  if (_owner) _owner->update();
  emit changed();
}

}  // namespace quorvel
