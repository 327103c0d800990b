/*
 * Picks the form by the remainder after whole hours: 150 gives "2,5 u" and 65 gives "1 u 5",
 * unpadded. Negative input stays in minutes.
 */
#include "app/models/format_duration.h"

namespace quorvel {

QString formatDuration(int minutes) {
  if (minutes < 60) return QStringLiteral("%1 min").arg(minutes);
  const int hours = minutes / 60;
  const int rest = minutes % 60;
  if (rest == 0) return QStringLiteral("%1 u").arg(hours);
  if (rest == 30) return QStringLiteral("%1,5 u").arg(hours);
  return QStringLiteral("%1 u %2").arg(hours).arg(rest);
}

}  // namespace quorvel
