#include "app/widgets/drag/swipe_recognizer.h"

namespace quorvel {

void SwipeRecognizer::press(QPointF position, qint64 ms) {
  _active = true;
  _start = position;
  _last = position;
  _samples.clear();
  record(position, ms);
}

QPointF SwipeRecognizer::move(QPointF position, qint64 ms) {
  if (!_active) return {};
  const QPointF delta = position - _last;
  _last = position;
  record(position, ms);
  return delta;
}

SwipeRelease SwipeRecognizer::release(QPointF position, qint64 ms) {
  if (!_active) return {};
  move(position, ms);
  const SwipeRelease result{offset(), velocity()};
  cancel();
  return result;
}

void SwipeRecognizer::cancel() {
  _active = false;
  _samples.clear();
}

void SwipeRecognizer::record(QPointF position, qint64 ms) {
  // Time never runs back: an out-of-order stamp counts as the latest one.
  if (!_samples.empty() && ms < _samples.back().ms) ms = _samples.back().ms;
  _samples.push_back({position, ms});
  while (_samples.size() > 2 && _samples.front().ms < ms - kVelocityWindowMs) _samples.pop_front();
}

QPointF SwipeRecognizer::velocity() const {
  if (_samples.size() < 2) return {};
  const Sample& last = _samples.back();
  // The oldest sample within the window; a pointer held still longer than the window has none
  // but the last, and so no speed.
  const Sample* first = nullptr;
  for (const Sample& s : _samples) {
    if (s.ms >= last.ms - kVelocityWindowMs) {
      first = &s;
      break;
    }
  }
  if (!first || first->ms == last.ms) return {};
  return (last.position - first->position) * (1000.0 / double(last.ms - first->ms));
}

}  // namespace quorvel
