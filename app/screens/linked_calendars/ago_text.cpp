#include "app/screens/linked_calendars/ago_text.h"

#include "app/services/date_utils.h"

namespace quorvel {

QString agoText(const QDateTime& fetchedAt, const QDateTime& now) {
  // Whole minutes, truncated toward zero; a fetch "in the future" counts as just now.
  const qint64 minutes = fetchedAt.msecsTo(now) / 60000;
  if (minutes < 1) return QStringLiteral("zojuist");
  if (minutes < 60) return QString::number(minutes) + QStringLiteral(" min geleden");
  if (minutes < 1440) return QString::number(minutes / 60) + QStringLiteral(" u geleden");
  return formatDutch(fetchedAt.toLocalTime(), QStringLiteral("d MMM"));
}

}  // namespace quorvel
