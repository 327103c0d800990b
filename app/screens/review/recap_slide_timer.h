#pragma once

#include "platform/clock.h"
#include "platform/export.h"
#include "platform/timers.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

class QWidget;

namespace quorvel {

// How far the current slide of the recap has played, 0 to 1, from the injected clock. It runs
// only while its owner is shown; a hidden owner freezes it where it stands.
class QUORVEL_EXPORT RecapSlideTimer final : public QObject {
  Q_OBJECT
public:
  RecapSlideTimer(QWidget* owner, Timers& timers, Clock clock, std::chrono::milliseconds duration,
                  std::chrono::milliseconds frame = std::chrono::milliseconds(16));

  // From 0, running.
  void restart();
  // Stops where it is; resume goes on from there.
  void hold();
  void resume();

  double value() const;
  // Asked to run and not yet at its end (it may still be frozen while the owner is hidden).
  bool isRunning() const { return _running; }
  bool isCompleted() const { return _completed; }
  // Its timers run now.
  bool isTicking() const { return _due != nullptr; }

signals:
  // While it runs, once per frame, so the segment can follow.
  void changed();
  // Once when it reaches the end.
  void completed();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  qint64 playedMs() const;
  bool ownerShown() const;
  void freeze();
  void thaw();
  void schedule();
  void check();

  QPointer<QWidget> _owner;
  Timers& _timers;
  Clock _clock;
  std::chrono::milliseconds _duration;
  std::chrono::milliseconds _frame;
  qint64 _accumulatedMs = 0;
  std::optional<QDateTime> _since;  // while the clock adds to it
  bool _running = false;
  bool _completed = false;
  std::unique_ptr<TimerHandle> _due;
  std::unique_ptr<TimerHandle> _frames;
  std::unique_ptr<TimerHandle> _spent;
};

}  // namespace quorvel
