#include "app/services/snooze.h"

namespace quorvel {

namespace {

// Days from the given weekday (1 = Monday) to the next target weekday, 1 to 7.
int daysToNext(int weekday, int target) {
  const int days = ((target - weekday) % 7 + 7) % 7;
  return days == 0 ? 7 : days;
}

}  // namespace

QDateTime snoozeDay(Snooze choice, const QDateTime& now) {
  const QDate today = now.toLocalTime().date();
  int days = 1;
  switch (choice) {
    case Snooze::tomorrow: days = 1; break;
    case Snooze::weekend: days = daysToNext(today.dayOfWeek(), 6); break;
    case Snooze::nextWeek: days = daysToNext(today.dayOfWeek(), 1); break;
  }
  return today.addDays(days).startOfDay(Qt::LocalTime);
}

QDateTime onDayLike(const QDateTime& day, const std::optional<QDateTime>& reference) {
  const QDate date = day.date();
  if (!reference) return date.startOfDay(Qt::LocalTime);
  const QTime local = reference->toLocalTime().time();
  const QDateTime moment(date, QTime(local.hour(), local.minute()), Qt::LocalTime);
  if (moment.isValid()) return moment;
  // A wall time in a spring-forward gap: the same distance from the start of the day.
  return date.startOfDay(Qt::LocalTime).addSecs(local.hour() * 3600 + local.minute() * 60);
}

}  // namespace quorvel
