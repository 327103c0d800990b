#pragma once

#include "platform/export.h"

#include <chrono>
#include <functional>
#include <memory>

namespace quorvel {

// A running timer; it stops when this handle is destroyed.
class TimerHandle {
public:
  virtual ~TimerHandle() = default;
};

// Where widgets get their timers, so tests move time by hand instead of waiting.
class Timers {
public:
  virtual ~Timers() = default;
  // Calls `tick` once after `interval`, or every `interval` when `repeat` is set.
  [[nodiscard]] virtual std::unique_ptr<TimerHandle> start(std::chrono::milliseconds interval, bool repeat,
                                                           std::function<void()> tick) = 0;
};

// Qt's own timers, for the whole run.
QUORVEL_EXPORT Timers& systemTimers();

}  // namespace quorvel
