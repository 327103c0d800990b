/*
 * Converts both ends to local time first, so that days are compared and printed as the user's
 * clock has them, then picks one of three wordings.
 */
#include "app/screens/common/event_when_text.h"

#include "app/services/date_utils.h"

namespace quorvel {

namespace {

QString dateText(const QDateTime& t) { return formatDutch(t, QStringLiteral("EEEE d MMMM")); }
QString eventClockText(const QDateTime& t) { return formatDutch(t, QStringLiteral("HH:mm")); }

}  // namespace

QString eventWhenText(const CalEvent& event) {
  const QDateTime start = event.start().toLocalTime();
  const QDateTime end = event.end().toLocalTime();
  if (event.allDay()) {
    // The end is exclusive: from 3 March to 4 March gives 3 March as last day and no range, to 5
    // March gives "tot" 4 March.
    const QDate last = end.date().addDays(-1);
    QString text = QStringLiteral("Hele dag · ") + dateText(start);
    if (last > start.date()) text += QStringLiteral(" tot ") + dateText(QDateTime(last, QTime(0, 0)));
    return text;
  }
  if (start.date() == end.date()) {
    return dateText(start) + QStringLiteral(" · ") + eventClockText(start) + QStringLiteral(" – ") +
           eventClockText(end);
  }
  return dateText(start) + QLatin1Char(' ') + eventClockText(start) + QStringLiteral(" – ") + dateText(end) +
         QLatin1Char(' ') + eventClockText(end);
}

}  // namespace quorvel
