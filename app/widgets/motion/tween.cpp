#include "app/widgets/motion/tween.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>
#include <cmath>

#include "app/theme/motion.h"

namespace quorvel {

// A tween's animation, telling TweenFrames of its steps and of whether it runs.
class TweenAnimation final : public QVariantAnimation {
public:
  using QVariantAnimation::QVariantAnimation;
  ~TweenAnimation() override {
    if (state() == Running) TweenFrames::instance().stopped();
  }

protected:
  void updateCurrentTime(int time) override {
    QVariantAnimation::updateCurrentTime(time);
    if (state() == Running) emit TweenFrames::instance().frame();
  }
  void updateState(State newState, State oldState) override {
    QVariantAnimation::updateState(newState, oldState);
    if (newState == Running && oldState != Running) TweenFrames::instance().started();
    if (oldState == Running && newState != Running) TweenFrames::instance().stopped();
  }
};

TweenFrames& TweenFrames::instance() {
  static TweenFrames* frames = new TweenFrames;
  return *frames;
}

void TweenFrames::stopped() {
  --_running;
  // No step comes after the last: what waited for one goes now.
  if (_running == 0) emit frame();
}

Tween::Tween(QWidget* owner, double initial)
    : QObject(owner), _owner(owner), _animation(new TweenAnimation(this)), _value(initial), _target(initial) {
  connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { show(v.toDouble()); });
  connect(_animation, &QVariantAnimation::finished, this, [this] {
    // A repeating animation ends only when stopped, and Qt reports that as finished: it stays
    // where it stood.
    if (_animation->loopCount() < 0) return;
    show(_target);
    emit finished();
  });
  if (owner) owner->installEventFilter(this);
}

void Tween::to(double target, std::chrono::milliseconds specified, const QEasingCurve& curve) {
  run(_value, target, specified, curve);
}

void Tween::run(double from, double target, std::chrono::milliseconds specified, const QEasingCurve& curve) {
  _animation->stop();
  ++_runs;
  _repeatPeriod = {};
  _waitsForShow = false;
  _target = target;
  const auto duration = motion::scaled(specified);
  // Hidden with its page (an opaque route over it, a minimised window): nobody would see it.
  if (duration.count() <= 0 || motion::reduced() || (ownerHidden() && !_owner->isHidden())) {
    show(target);
    emit finished();
    return;
  }
  _animation->setLoopCount(1);
  _animation->setEasingCurve(curve);
  _animation->setDuration(int(duration.count()));
  _animation->setStartValue(from);
  _animation->setEndValue(target);
  if (ownerHidden()) {
    // Hidden by itself, and shown again right after, as a bar that slides in: it runs from then.
    _waitsForShow = true;
    show(from);
    return;
  }
  _animation->start();
}

void Tween::repeat(std::chrono::milliseconds period) {
  const auto duration = motion::scaled(period);
  if (duration.count() <= 0 || motion::reduced()) return;
  _animation->stop();
  ++_runs;
  _waitsForShow = false;
  _target = 1.0;
  _repeatPeriod = period;
  if (ownerHidden()) return;
  _animation->setLoopCount(-1);
  _animation->setEasingCurve(QEasingCurve::Linear);
  _animation->setDuration(int(duration.count()));
  _animation->setStartValue(0.0);
  _animation->setEndValue(1.0);
  const double phase = _value - std::floor(_value);
  _animation->start();
  _animation->setCurrentTime(int(std::lround(phase * double(duration.count()))));
}

void Tween::stop() {
  _animation->stop();
  ++_runs;
  _repeatPeriod = {};
  _waitsForShow = false;
  _target = _value;
}

void Tween::set(double value) {
  _animation->stop();
  ++_runs;
  _repeatPeriod = {};
  _waitsForShow = false;
  _target = value;
  show(value);
}

bool Tween::isRunning() const { return _animation->state() == QAbstractAnimation::Running || _waitsForShow; }

bool Tween::ownerHidden() const { return _hidden && _owner && !_owner->isVisible(); }

void Tween::finishNow() {
  if (_waitsForShow || !isRunning()) return;
  if (_repeatPeriod.count() > 0) {
    // Stands where it is; showEvent goes on from here.
    _animation->stop();
    return;
  }
  _animation->stop();
  _value = _target;
  // A hide may come from the owner's window being destroyed, with the listeners half gone: they
  // hear of the end a turn later, or not at all when the owner went with it.
  QMetaObject::invokeMethod(
      this,
      [this, ended = _runs] {
        if (ended != _runs) return;
        show(_value);
        emit finished();
      },
      Qt::QueuedConnection);
}

bool Tween::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _owner) {
    if (event->type() == QEvent::Hide && !_owner->isVisible()) {
      _hidden = true;
      finishNow();
    } else if (event->type() == QEvent::Show) {
      _hidden = false;
      if (_waitsForShow) {
        _waitsForShow = false;
        _animation->start();
      } else if (_repeatPeriod.count() > 0 && !isRunning()) {
        repeat(_repeatPeriod);
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void Tween::show(double value) {
  _value = value;
  if (_owner && _updatesOwner) _owner->update();
  emit changed();
}

}  // namespace quorvel
