#include "app/services/local_time.h"

namespace quorvel {

namespace {

constexpr qint64 kDayMsecs = 86'400'000;

// The wall clock of an instant, as milliseconds of a UTC clock showing the same date and time.
qint64 wallOf(qint64 epochMsecs) {
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(epochMsecs, Qt::LocalTime);
  return QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch();
}

qint64 offsetMsecsAt(qint64 epochMsecs) {
  return QDateTime::fromMSecsSinceEpoch(epochMsecs, Qt::LocalTime).offsetFromUtc() * qint64(1000);
}

}  // namespace

QDateTime localDateTime(QDate date, int minute) {
  const int days = minute >= 0 ? minute / 1440 : -((-minute + 1439) / 1440);
  const int rest = minute - days * 1440;
  const qint64 wall = QDateTime(date.addDays(days), QTime(rest / 60, rest % 60), Qt::UTC).toMSecsSinceEpoch();
  // Offsets a day either side: one of them holds at the wall time unless the clock skips it.
  const qint64 before = offsetMsecsAt(wall - kDayMsecs);
  if (wallOf(wall - before) == wall) return QDateTime::fromMSecsSinceEpoch(wall - before, Qt::LocalTime);
  const qint64 after = offsetMsecsAt(wall + kDayMsecs);
  if (wallOf(wall - after) == wall) return QDateTime::fromMSecsSinceEpoch(wall - after, Qt::LocalTime);
  // Skipped: read the wall time with the offset from before the gap, which lands after it.
  return QDateTime::fromMSecsSinceEpoch(wall - before, Qt::LocalTime);
}

}  // namespace quorvel
