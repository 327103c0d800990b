#pragma once

#include <QDate>
#include <QDateTime>
#include <optional>
#include <utility>

// The one place where local wall-clock time and instants meet, so daylight saving is decided once:
// - a day is a plain date; its start is local midnight of that date;
// - minute 1440 (and beyond) rolls over into the following date;
// - a wall time that the clock skips (spring forward) lands later by the length of the gap;
// - a wall time that the clock repeats (fall back) is its first occurrence;
// - day distances count calendar days, never 24-hour periods;
// - local values (calendar events) are placed against a day by their wall clock, which orders like
//   the instants except inside a repeated hour, and that never spans a midnight here.
namespace quorvel {

// Local timestamp at `minute` minutes past midnight of `date` (wall clock, not elapsed time).
QDateTime localDateTime(QDate date, int minute);

// Local midnight at the start of `date`.
inline QDateTime localMidnight(QDate date) { return localDateTime(date, 0); }

// The timestamp converted to local time. Cheap for a value that already is local.
inline QDateTime toLocal(const QDateTime& t) {
  return t.timeSpec() == Qt::LocalTime ? t : t.toLocalTime();
}

// Calendar date of the timestamp in local time.
inline QDate localDate(const QDateTime& t) {
  return t.timeSpec() == Qt::LocalTime ? t.date() : t.toLocalTime().date();
}

// Hour × 60 + minute of the timestamp's own fields, without conversion (seconds ignored).
inline int wallMinute(const QDateTime& t) {
  const QTime time = t.time();
  return time.hour() * 60 + time.minute();
}

// Hour × 60 + minute of the local wall time (seconds ignored).
inline int localMinute(const QDateTime& t) { return wallMinute(toLocal(t)); }

// The wall-clock minutes [start, end) that `date` skips when the clock springs forward; none on
// other dates. Planning keeps them busy, so it never proposes a start that does not exist.
std::optional<std::pair<int, int>> skippedWallMinutes(QDate date);

// Whole calendar days from `from` to `to` (negative when `to` is earlier).
inline int calendarDays(QDate from, QDate to) { return int(from.daysTo(to)); }

}  // namespace quorvel
