#include "app/widgets/motion/ticker.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace quorvel {

Ticker::Ticker(QWidget* owner, Timers& timers, Clock clock, std::chrono::milliseconds period)
    : QObject(owner),
      _owner(owner),
      _timers(timers),
      _clock(std::move(clock)),
      _period(std::max(period, std::chrono::milliseconds(1))) {
  if (owner) owner->installEventFilter(this);
}

void Ticker::start(const QDateTime& from) {
  _from = from;
  _started = true;
  _timer.reset();
  tick();
}

void Ticker::stop() {
  _started = false;
  _timer.reset();
}

std::chrono::milliseconds Ticker::elapsed() const {
  if (!_started || !_from.isValid()) return std::chrono::milliseconds(0);
  return std::chrono::milliseconds(std::max<qint64>(0, _from.msecsTo(_clock())));
}

bool Ticker::ownerShown() const { return !_owner || _owner->isVisible(); }

void Ticker::tick() {
  if (!_started) return;
  if (!ownerShown()) {
    _timer.reset();
    return;
  }
  schedule();
  if (_owner) _owner->update();
  emit ticked();
}

void Ticker::schedule() {
  // The next boundary after now, from the clock: late or early timers do not add up.
  const qint64 since = _from.isValid() ? _from.msecsTo(_clock()) : 0;
  const qint64 period = _period.count();
  const qint64 rest = since < 0 ? -since : period - (since % period);
  // The handle whose tick runs now ends at the next schedule, not inside its own tick.
  _spent = std::move(_timer);
  _timer = _timers.start(std::chrono::milliseconds(std::max<qint64>(1, rest)), false, [this] { tick(); });
}

bool Ticker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _owner && _started) {
    if (event->type() == QEvent::Hide && !_owner->isVisible()) {
      _timer.reset();
    } else if (event->type() == QEvent::Show && !_timer) {
      tick();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quorvel
