/*
 * Counts how much of a slide's duration has been played, as stretches of clock time.
 * _accumulatedMs holds the closed stretches and _since the start of the open one; playedMs() adds
 * them, up to the duration at most. thaw() opens a stretch and starts two timers, one for the end
 * and one for the frames; freeze() closes it and drops both. Holding and a hidden owner share this
 * pair, but hold() also clears _running, so showing the owner again does not undo a hold.
 */
#include "app/screens/review/recap_slide_timer.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace quorvel {

RecapSlideTimer::RecapSlideTimer(QWidget* owner, Timers& timers, Clock clock, std::chrono::milliseconds duration,
                                 std::chrono::milliseconds frame)
    : QObject(owner),
      _owner(owner),
      _timers(timers),
      _clock(std::move(clock)),
      _duration(std::max(duration, std::chrono::milliseconds(1))),
      _frame(std::max(frame, std::chrono::milliseconds(1))) {
  if (owner) owner->installEventFilter(this);
}

qint64 RecapSlideTimer::playedMs() const {
  qint64 played = _accumulatedMs;
  // A clock that went back adds nothing.
  if (_since) played += std::max<qint64>(0, _since->msecsTo(_clock()));
  return std::min<qint64>(played, _duration.count());
}

double RecapSlideTimer::value() const { return double(playedMs()) / double(_duration.count()); }

bool RecapSlideTimer::ownerShown() const { return !_owner || _owner->isVisible(); }

void RecapSlideTimer::restart() {
  _accumulatedMs = 0;
  _since.reset();
  _completed = false;
  _running = true;
  thaw();
  emit changed();
}

void RecapSlideTimer::hold() {
  if (!_running) return;
  freeze();
  _running = false;
  emit changed();
}

void RecapSlideTimer::resume() {
  if (_running || _completed) return;
  _running = true;
  thaw();
}

void RecapSlideTimer::freeze() {
  // Read before _since is cleared, or the open stretch is lost: 1200 ms kept plus 300 ms open
  // become 1500.
  _accumulatedMs = playedMs();
  _since.reset();
  _due.reset();
  _frames.reset();
}

void RecapSlideTimer::thaw() {
  if (!_running || !ownerShown()) return;
  if (!_since) _since = _clock();
  _due.reset();
  schedule();
}

void RecapSlideTimer::schedule() {
  const qint64 rest = _duration.count() - playedMs();
  _due = _timers.start(std::chrono::milliseconds(std::max<qint64>(1, rest)), false, [this] { check(); });
  if (!_frames) _frames = _timers.start(_frame, true, [this] { emit changed(); });
}

void RecapSlideTimer::check() {
  // The handle whose tick runs now is not ended inside its own tick.
  _spent = std::move(_due);
  if (!_running) return;
  // The tick can come before the injected clock is there: at 4990 of 5000 ms another 10 are asked
  // for.
  if (playedMs() < _duration.count()) {
    schedule();
    return;
  }
  freeze();
  _running = false;
  _completed = true;
  emit changed();
  emit completed();
}

bool RecapSlideTimer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _owner && _running) {
    // A minimised window sends Hide while isVisible() stays true; the count then goes on.
    if (event->type() == QEvent::Hide && !_owner->isVisible()) {
      freeze();
    } else if (event->type() == QEvent::Show && !_due) {
      thaw();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quorvel
