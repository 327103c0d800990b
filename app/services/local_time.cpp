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

std::optional<std::pair<int, int>> skippedWallMinutes(QDate date) {
  const qint64 length = localMidnight(date).secsTo(localMidnight(date.addDays(1))) / 60;
  if (length >= 1440) return std::nullopt;
  const int gap = int(1440 - length);
  // Counted from noon the day before, wall minute m lies 720 + m minutes on until the gap ends,
  // and `gap` minutes fewer from there on: search for that end.
  const qint64 base = localDateTime(date.addDays(-1), 720).toMSecsSinceEpoch();
  const auto afterGap = [&](int m) {
    return localDateTime(date, m).toMSecsSinceEpoch() - base != (720 + qint64(m)) * 60'000;
  };
  int lo = 0;
  int hi = 1440;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (afterGap(mid)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return std::pair{lo - gap, lo};
}

}  // namespace quorvel
