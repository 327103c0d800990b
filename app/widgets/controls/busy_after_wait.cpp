/*
 * Sets a button busy from a timer and clears it in the destructor only if that timer set it, so a
 * button made busy elsewhere stays busy. The button may be deleted during the wait.
 */
#include "app/widgets/controls/busy_after_wait.h"

#include "app/widgets/controls/button.h"

namespace quorvel {

BusyAfterWait::BusyAfterWait(Timers& timers, Button* button) : _button(button) {
  if (!button) return;
  _timer = timers.start(kWriteWaitShown, false, [this] {
    if (!_button || _button->isBusy()) return;
    _shown = true;
    _button->setBusy(true);
  });
}

BusyAfterWait::~BusyAfterWait() {
  _timer.reset();
  if (_shown && _button) _button->setBusy(false);
}

QCoro::Task<void> busyWhileWaiting(Timers& timers, QPointer<Button> button, QCoro::Task<void> task) {
  const BusyAfterWait waiting(timers, button);
  co_await std::move(task);
}

}  // namespace quorvel
