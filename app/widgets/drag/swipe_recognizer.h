#pragma once

#include "platform/export.h"

#include <QPointF>

#include <deque>

namespace quorvel {

// How a pan ended: how far it went and how fast it was going at the end.
struct SwipeRelease {
  QPointF offset;
  QPointF velocity;  // pixels per second
};

// Follows one pan of the pointer from timestamped positions (event timestamps or an injected
// clock, in milliseconds): the movement since the press, the change of each move, and at the
// release the offset and the velocity over the last moments of the pan.
class QUORVEL_EXPORT SwipeRecognizer {
public:
  // How far back the release velocity looks.
  static constexpr qint64 kVelocityWindowMs = 100;

  void press(QPointF position, qint64 ms);
  // The change since the previous position; nothing while no pan is on.
  QPointF move(QPointF position, qint64 ms);
  SwipeRelease release(QPointF position, qint64 ms);
  void cancel();

  bool isActive() const { return _active; }
  QPointF offset() const { return _active ? _last - _start : QPointF(); }
  QPointF velocity() const;

private:
  struct Sample {
    QPointF position;
    qint64 ms;
  };
  void record(QPointF position, qint64 ms);

  bool _active = false;
  QPointF _start;
  QPointF _last;
  std::deque<Sample> _samples;
};

}  // namespace quorvel
