/*
 * Converts between timestamps, calendar dates and minutes of the day, and formats them as Dutch
 * text. Day boundaries are built from calendar dates rather than by adding hours, so they stay at
 * local midnight when the clock changes and a day is not 24 hours long.
 */
#include "app/services/date_utils.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace quorvel {

QDateTime dateOnly(const QDateTime& t) { return localMidnight(t.date()); }

QDateTime atMinute(const QDateTime& day, int minute) { return localDateTime(day.date(), minute); }

std::pair<QDateTime, QDateTime> dayWindow(const QDateTime& day) {
  const QDate date = day.date();
  return {localMidnight(date), localMidnight(date.addDays(1))};
}

// Clamping lets a span that crosses midnight be cut to the day: 23:00 to 01:00 the next day
// becomes 1380 to 1440.
int minuteOfDay(const QDateTime& t, const QDateTime& day) {
  const LocalWall wall = localWall(t);
  const QDate target = day.date();
  if (wall.date < target) return 0;
  if (wall.date > target) return 1440;
  return wall.minute;
}

bool hasTimeOfDay(const QDateTime& t) { return localMinute(t) != 0; }

// 22 gives 15 and 23 gives 30.
int snapMinutes(int minutes) { return int(std::lround(minutes / 15.0)) * 15; }

QString formatPlanned(int minutes) {
  if (minutes < 60) return QString::number(minutes) + QStringLiteral(" min");
  const int hours = minutes / 60;
  const int rest = minutes % 60;
  if (rest == 0) return QString::number(hours) + QStringLiteral(" u");
  return QString::number(hours) + QStringLiteral(" u ") + QString::number(rest);
}

QString clockText(int minute) {
  const int hours = (minute / 60) % 24;
  const int rest = minute % 60;
  return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

QString shortDate(const QDateTime& moment) {
  static const std::array<const char*, 12> months = {"jan", "feb", "mrt", "apr", "mei", "jun",
                                                     "jul", "aug", "sep", "okt", "nov", "dec"};
  const QDate date = moment.date();
  // An invalid date has month 0, which would index before the array.
  if (!date.isValid()) return {};
  return QString::number(date.day()) + QLatin1Char(' ') + QLatin1String(months[date.month() - 1]);
}

QString formatDutch(const QDateTime& t, const QString& pattern) {
  static const QLocale dutch(QLocale::Dutch, QLocale::Netherlands);
  QString qtPattern = pattern;
  // The longer pattern has to go first; otherwise "EEEE" would turn into "dddE".
  qtPattern.replace(QStringLiteral("EEEE"), QStringLiteral("dddd"))
      .replace(QStringLiteral("EEE"), QStringLiteral("ddd"));
  return dutch.toString(t, qtPattern);
}

QDateTime weekStartOf(const QDateTime& t) {
  const QDate date = t.date();
  // Qt numbers Monday 1 to Sunday 7, so a Sunday goes back six days and a Monday stays.
  return localMidnight(date.addDays(1 - date.dayOfWeek()));
}

std::pair<QDateTime, QDateTime> weekRange(const QDateTime& monday) {
  const QDate date = monday.date();
  return {localMidnight(date), localMidnight(date.addDays(7))};
}

}  // namespace quorvel
