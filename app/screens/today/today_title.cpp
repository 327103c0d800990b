/*
 * Turns a date into the page title, relative to today where it can, as a weekday name otherwise.
 */
#include "app/screens/today/today_title.h"

#include "app/services/date_utils.h"
#include "app/services/local_time.h"

namespace quorvel {

QString weekdayTitle(const QDateTime& day) {
  QString name = formatDutch(localMidnight(day.date()), QStringLiteral("EEEE"));
  if (!name.isEmpty()) name[0] = name[0].toUpper();
  return name;
}

QString todayTitle(TodayView view, const QDateTime& shown, const QDateTime& now) {
  if (view == TodayView::list) return QStringLiteral("Vandaag");
  if (view == TodayView::week) return QStringLiteral("Week");
  // Days ahead count as positive: the 12th seen from the 11th gives 1, "Morgen"; the 13th already
  // gets its weekday.
  switch (calendarDays(localDate(now), shown.date())) {
    case 0:
      return QStringLiteral("Vandaag");
    case 1:
      return QStringLiteral("Morgen");
    case -1:
      return QStringLiteral("Gisteren");
    default:
      return weekdayTitle(shown);
  }
}

}  // namespace quorvel
