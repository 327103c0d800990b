/*
 * Formats the local calendar date: 23:30 UTC on 31 December 2024 gives "2025-01-01" at UTC+1.
 */
#include "app/state/today_text.h"

namespace quorvel {

QString todayText(const QDateTime& now) {
  const QDate date = now.toLocalTime().date();
  return QStringLiteral("%1-%2-%3")
      .arg(date.year())
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.day(), 2, 10, QLatin1Char('0'));
}

}  // namespace quorvel
