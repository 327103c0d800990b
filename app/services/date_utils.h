#pragma once

#include <QDateTime>
#include <QString>
#include <utility>

#include "app/services/local_time.h"

// Date, minute-of-day and text routines shared by the planning engine, quick add and the screens.
// A `day` argument stands for its own date fields (callers pass local timestamps); every other
// timestamp is converted to local time before its date or clock time is read.
namespace quorvel {

// Local midnight at the start of the timestamp's own calendar date.
QDateTime dateOnly(const QDateTime& t);

// Local timestamp on the day's date at minute / 60 : minute % 60; 1440 is midnight of the next date.
QDateTime atMinute(const QDateTime& day, int minute);

// Local midnight of the day's date and of the next date.
std::pair<QDateTime, QDateTime> dayWindow(const QDateTime& day);

// 0 when the timestamp's local date lies before the day, 1440 when after, else its local minute.
int minuteOfDay(const QDateTime& t, const QDateTime& day);

// False for a local time of 00:00 (seconds ignored): a deadline on a day rather than at a time.
bool hasTimeOfDay(const QDateTime& t);

// The nearest multiple of 15.
int snapMinutes(int minutes);

// Rounded up to the next multiple of 15; an exact multiple stays.
inline int ceilToQuarter(int minute) { return minute >= 0 ? (minute + 14) / 15 * 15 : -(-minute / 15 * 15); }

// "45 min", "2 u", "1 u 35".
QString formatPlanned(int minutes);

// "09:30" for minute 570; hours wrap at 24, so 1440 gives "00:00".
QString clockText(int minute);

// "14 mrt", from the moment's own calendar fields.
QString shortDate(const QDateTime& moment);

// A date in the Dutch locale by a pattern of the form "EEE d MMM" ("EEEE" the full weekday name,
// "EEE" the short one, "MMM" the short month, "HH:mm" the clock).
QString formatDutch(const QDateTime& t, const QString& pattern);

// Local midnight of the Monday of the timestamp's own date's week.
QDateTime weekStartOf(const QDateTime& t);

// A date in the Dutch locale by a pattern of the form "EEE d MMM" ("EEEE" the full weekday name,
// "EEE" the short one, "MMM" the short month, "HH:mm" the clock).
QString formatDutch(const QDateTime& t, const QString& pattern);

// Local midnight of the Monday's date and of the date seven days later.
std::pair<QDateTime, QDateTime> weekRange(const QDateTime& monday);

}  // namespace quorvel
