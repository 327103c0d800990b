#pragma once

#include <QDate>
#include <QDateTime>
#include <optional>
#include <utility>

// The one place where local wall-clock time and instants meet, so daylight saving is decided once:
// - a day is a plain date; its start is local midnight of that date;
// - minute 1440 (and beyond) rolls over into the following date;
// - a wall time that the clock skips (spring forward) lands later by the length of the gap;
// - a wall time that the clock repeats (fall back) is its first occurrence, midnight included;
// - day distances count calendar days, never 24-hour periods.
//
// Conversions read a cached copy of the system zone: the C library checks the zone file on every
// call when TZ is unset, which costs twenty times the conversion itself. A value of Qt::LocalTime
// is still made by Qt, so the cache is checked against it when it is loaded and left alone when
// the two disagree.
namespace quorvel {

// Reloads the cached system zone. Call it on the UI thread when the desktop's zone may have
// changed: at the latest whenever the application returns to the foreground.
void refreshSystemZone();

// Milliseconds since the epoch of the timestamp; a local one is read through the cached zone.
qint64 instantMsecs(const QDateTime& t);

// A local wall clock reading: the date and hour × 60 + minute (seconds ignored).
struct LocalWall {
  QDate date;
  int minute = 0;
};

// The local wall clock at an instant.
LocalWall localWallAt(qint64 epochMsecs);

// The local wall clock of the timestamp; a local one is read from its own fields.
inline LocalWall localWall(const QDateTime& t) {
  if (t.timeSpec() == Qt::LocalTime) {
    const QTime time = t.time();
    return {t.date(), time.hour() * 60 + time.minute()};
  }
  return localWallAt(instantMsecs(t));
}

// The instant of local `minute` minutes past midnight of `date` (wall clock, not elapsed time).
qint64 localInstantMsecs(QDate date, int minute);

// Local timestamp at `minute` minutes past midnight of `date`.
QDateTime localDateTime(QDate date, int minute);

// Local midnight at the start of `date`.
inline QDateTime localMidnight(QDate date) { return localDateTime(date, 0); }

// The instants where `date` begins and where the next date begins.
inline std::pair<qint64, qint64> dayBoundsMsecs(QDate date) {
  return {localInstantMsecs(date, 0), localInstantMsecs(date.addDays(1), 0)};
}

// The timestamp converted to local time. Cheap for a value that already is local.
inline QDateTime toLocal(const QDateTime& t) { return t.timeSpec() == Qt::LocalTime ? t : t.toLocalTime(); }

// Calendar date of the timestamp in local time.
inline QDate localDate(const QDateTime& t) { return localWall(t).date; }

// Hour × 60 + minute of the timestamp's own fields, without conversion (seconds ignored).
inline int wallMinute(const QDateTime& t) {
  const QTime time = t.time();
  return time.hour() * 60 + time.minute();
}

// Hour × 60 + minute of the local wall time (seconds ignored).
inline int localMinute(const QDateTime& t) { return localWall(t).minute; }

// The wall-clock minutes [start, end) that `date` skips when the clock springs forward; none on
// other dates. Planning keeps them busy, so it never proposes a start that does not exist.
std::optional<std::pair<int, int>> skippedWallMinutes(QDate date);

// Whole calendar days from `from` to `to` (negative when `to` is earlier).
inline int calendarDays(QDate from, QDate to) { return int(from.daysTo(to)); }

}  // namespace quorvel
