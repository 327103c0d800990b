/*
 * Runs each timer on a QTimer that its handle owns by value, so destroying the handle also stops
 * the ticks.
 */
#include "platform/timers.h"

#include <QTimer>

namespace quorvel {

namespace {

class QtTimerHandle final : public TimerHandle {
public:
  QtTimerHandle(std::chrono::milliseconds interval, bool repeat, std::function<void()> tick) {
    _timer.setSingleShot(!repeat);
    // A coarse timer may fire up to about 5% early or late.
    _timer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&_timer, &QTimer::timeout, [tick = std::move(tick)] { tick(); });
    _timer.start(interval);
  }

private:
  QTimer _timer;
};

class QtTimers final : public Timers {
public:
  std::unique_ptr<TimerHandle> start(std::chrono::milliseconds interval, bool repeat,
                                     std::function<void()> tick) override {
    return std::make_unique<QtTimerHandle>(interval, repeat, std::move(tick));
  }
};

}  // namespace

Timers& systemTimers() {
  // Built at the first call and shared afterwards.
  static QtTimers timers;
  return timers;
}

}  // namespace quorvel
