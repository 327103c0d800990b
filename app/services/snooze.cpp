/*
 * Works out the day a snoozed card moves to, in local calendar days. snoozeCardDate yields the
 * card's own date, the longer snoozeDay counts from it when it lies after today, and onDayLike
 * sets a time of day on a chosen day.
 */
#include "app/services/snooze.h"

#include "app/services/local_time.h"

namespace quorvel {

namespace {

// Days from the given weekday (1 = Monday) to the next target weekday, 1 to 7.
int daysToNext(int weekday, int target) {
  // The remainder of a negative number is negative in C++, hence the added 7: Saturday (6) to
  // Monday (1) gives -5, then 2.
  const int days = ((target - weekday) % 7 + 7) % 7;
  return days == 0 ? 7 : days;
}

}  // namespace

QDateTime snoozeDay(Snooze choice, const QDateTime& now) {
  const QDate today = localDate(now);
  int days = 1;
  switch (choice) {
    case Snooze::tomorrow:
      days = 1;
      break;
    case Snooze::weekend:
      days = daysToNext(today.dayOfWeek(), 6);
      break;
    case Snooze::nextWeek:
      days = daysToNext(today.dayOfWeek(), 1);
      break;
  }
  return localMidnight(today.addDays(days));
}

QDateTime snoozeDay(Snooze choice, const QDateTime& now, const std::optional<QDateTime>& cardDate) {
  if (!cardDate || localDate(*cardDate) <= localDate(now)) return snoozeDay(choice, now);
  return snoozeDay(choice, localMidnight(localDate(*cardDate)));
}

std::optional<QDateTime> snoozeCardDate(const std::optional<QDateTime>& dueDate,
                                        const std::optional<QDateTime>& startAt) {
  if (!dueDate) return startAt;
  if (!startAt) return dueDate;
  return *startAt > *dueDate ? startAt : dueDate;
}

QDateTime onDayLike(const QDateTime& day, const std::optional<QDateTime>& reference) {
  return localDateTime(day.date(), reference ? localMinute(*reference) : 0);
}

}  // namespace quorvel
