/*
 * Builds the snooze menu's rows in a fixed order, each with its label and its day worked out from
 * the given reference and card date, and gives each choice a stable key.
 */
#include "app/screens/common/snooze_menu_items.h"

#include "app/services/date_utils.h"
#include "app/services/snooze_label.h"

namespace quorvel {

QString snoozeKey(Snooze choice) {
  switch (choice) {
    case Snooze::tomorrow:
      return QStringLiteral("snooze-tomorrow");
    case Snooze::weekend:
      return QStringLiteral("snooze-weekend");
    case Snooze::nextWeek:
      // Leaves the switch for the return below, so the function ends with a value on every path.
      break;
  }
  return QStringLiteral("snooze-next-week");
}

QList<SnoozeMenuItem> snoozeMenuItems(const QDateTime& reference, const std::optional<QDateTime>& cardDate) {
  QList<SnoozeMenuItem> items;
  for (Snooze choice : {Snooze::tomorrow, Snooze::weekend, Snooze::nextWeek})
    items.append({choice, snoozeLabel(choice),
                  formatDutch(snoozeDay(choice, reference, cardDate), QStringLiteral("EEE d MMM"))});
  return items;
}

}  // namespace quorvel
