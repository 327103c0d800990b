/*
 * Collects the parts a card has in a fixed order and joins them at the end, so a card with just a
 * duration gives that text alone, with no separator before or after it.
 */
#include "app/screens/inbox/inbox_row_details.h"

#include "app/models/format_duration.h"
#include "app/services/date_utils.h"

#include <QStringList>

namespace quorvel {

QString inboxRowDetails(const QuorvelCard& card) {
  QStringList parts;
  if (card.startAt()) {
    parts.append(formatDutch(card.startAt()->toLocalTime(), QStringLiteral("EEE d MMM HH:mm")));
  } else if (card.dueDate()) {
    parts.append(formatDutch(card.dueDate()->toLocalTime(), QStringLiteral("EEE d MMM")));
  }
  if (card.durationMinutes()) parts.append(formatDuration(*card.durationMinutes()));
  if (card.repeatRule()) parts.append(card.repeatRule()->describe());
  return parts.join(QStringLiteral("  ·  "));
}

}  // namespace quorvel
