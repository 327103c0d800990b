#pragma once

#include "platform/export.h"
#include "platform/timers.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <chrono>
#include <memory>

namespace quorvel {

class Button;

// How long a write may take before the control that started it shows that it waits.
inline constexpr std::chrono::milliseconds kWriteWaitShown{1000};

// Shows `button` busy once the write it started has waited kWriteWaitShown, and no longer once this
// ends. A quick answer shows nothing, so fast writes do not flicker. Kept on the coroutine's frame
// across the write's co_await.
class QUORVEL_EXPORT BusyAfterWait {
public:
  BusyAfterWait(Timers& timers, Button* button);
  ~BusyAfterWait();
  BusyAfterWait(const BusyAfterWait&) = delete;
  BusyAfterWait& operator=(const BusyAfterWait&) = delete;

private:
  QPointer<Button> _button;
  std::unique_ptr<TimerHandle> _timer;
  bool _shown = false;
};

// Runs `task` with `button` shown busy once it has waited kWriteWaitShown; the outcome passes.
QUORVEL_EXPORT QCoro::Task<void> busyWhileWaiting(Timers& timers, QPointer<Button> button, QCoro::Task<void> task);

}  // namespace quorvel
