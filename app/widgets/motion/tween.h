#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <chrono>

#include "platform/export.h"

class QVariantAnimation;
class QWidget;

namespace quorvel {

// The frames of the running tweens. Qt steps every running animation in one tick, once a frame, and
// each step repaints its owner: a widget that would also repaint for an input event while a tween
// runs leaves that to the tweens' next step, so the window paints once a frame rather than twice
// when the input and the frames fall apart.
class QUORVEL_EXPORT TweenFrames final : public QObject {
  Q_OBJECT
public:
  static TweenFrames& instance();

  // A tween runs: its next step comes within a frame.
  bool running() const { return _running > 0; }

signals:
  // After every step of a running tween, and when the last one stops.
  void frame();

private:
  friend class TweenAnimation;
  TweenFrames() = default;
  void started() { ++_running; }
  void stopped();

  int _running = 0;
};

// One animated number owned by one widget. The animation only stores the value and asks the
// owner to repaint; paintEvent reads value(). Durations go through motion::scaled, and at scale 0
// the end is set at once, as it is when the desktop asks for reduced motion. While the owner is
// hidden nothing runs: a run jumps to its end (one started while the owner itself is hidden waits
// for its show instead), a repeating one stands still and goes on when the owner shows again.
class QUORVEL_EXPORT Tween : public QObject {
  Q_OBJECT
public:
  explicit Tween(QWidget* owner, double initial = 0.0);

  // Animates from the value shown now to `target`.
  void to(double target, std::chrono::milliseconds specified, const QEasingCurve& curve);
  // Runs from `from` to `target` whatever is shown now.
  void run(double from, double target, std::chrono::milliseconds specified, const QEasingCurve& curve);
  // Runs 0 to 1 over `period` again and again, from the value shown now. At scale 0 and under
  // reduced motion it stands still.
  void repeat(std::chrono::milliseconds period);
  // Stops where it is.
  void stop();
  // Stops and shows `value`.
  void set(double value);

  // Whether each step repaints the whole owner (the default). An owner that repaints only the part
  // that moved turns it off and answers changed() itself.
  void setUpdatesOwner(bool updates) { _updatesOwner = updates; }

  double value() const { return _value; }
  double target() const { return _target; }
  bool isRunning() const;

signals:
  // After every step and when a run ends or stops.
  void changed();
  void finished();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void show(double value);
  void finishNow();
  bool ownerHidden() const;

  QPointer<QWidget> _owner;
  QVariantAnimation* _animation;
  double _value;
  double _target;
  // The owner was shown and is hidden now (not merely never shown yet).
  bool _hidden = false;
  // A run started while the owner was hidden by its own hide(): it starts when the owner shows.
  bool _waitsForShow = false;
  // Counts the runs, so a finish announced late belongs to the run that ended.
  int _runs = 0;
  // The repeating period to go on with when the owner shows again; zero when none.
  std::chrono::milliseconds _repeatPeriod{0};
  bool _updatesOwner = true;
};

}  // namespace quorvel
