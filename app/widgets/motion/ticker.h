#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>

#include "platform/clock.h"
#include "platform/export.h"
#include "platform/timers.h"

class QWidget;

namespace quorvel {

// A widget's clock face: from a start instant on, it ticks every `period` while its owner is
// shown, on the period's boundaries counted from the start. What it shows is always read from the
// clock (elapsed(), now()), never counted from ticks, so a tick that comes late or a time hidden
// shows the right value. Hidden, it stops its timer; shown again, it ticks at once and goes on.
//
//   _ticker = new Ticker(this, context.timers, context.clock, 1s);
//   connect(_ticker, &Ticker::ticked, this, [this] { _face->setText(minutesAndSeconds(_ticker->elapsed())); });
//   _ticker->start(session.startedAt);
class QUORVEL_EXPORT Ticker final : public QObject {
  Q_OBJECT
public:
  Ticker(QWidget* owner, Timers& timers, Clock clock, std::chrono::milliseconds period);

  // Runs from `from`; ticks at once.
  void start(const QDateTime& from);
  void stop();

  bool isStarted() const { return _started; }
  // Its timer runs: started and the owner shown.
  bool isRunning() const { return _timer != nullptr; }
  QDateTime startedAt() const { return _from; }
  QDateTime now() const { return _clock(); }
  // From the start to the clock's now; zero when not started or before the start.
  std::chrono::milliseconds elapsed() const;

signals:
  // At every period's boundary and whenever the owner shows again while started.
  void ticked();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void tick();
  void schedule();
  bool ownerShown() const;

  QPointer<QWidget> _owner;
  Timers& _timers;
  Clock _clock;
  std::chrono::milliseconds _period;
  QDateTime _from;
  bool _started = false;
  std::unique_ptr<TimerHandle> _timer;
  std::unique_ptr<TimerHandle> _spent;
};

}  // namespace quorvel
