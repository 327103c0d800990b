#include "app/screens/common/snooze_menu_items.h"

#include "app/services/date_utils.h"
#include "app/services/snooze_label.h"

namespace quorvel {

QList<SnoozeMenuItem> snoozeMenuItems(const QDateTime& reference, const std::optional<QDateTime>& cardDate) {
  QList<SnoozeMenuItem> items;
  for (Snooze choice : {Snooze::tomorrow, Snooze::weekend, Snooze::nextWeek})
    items.append({choice, snoozeLabel(choice),
                  formatDutch(snoozeDay(choice, reference, cardDate), QStringLiteral("EEE d MMM"))});
  return items;
}

}  // namespace quorvel
