#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "app/services/snooze.h"
#include "platform/export.h"

// The snooze menu's items, from the moment the menu opens.
namespace quorvel {

struct SnoozeMenuItem {
  Snooze choice;
  QString label;     // "Morgen", "Dit weekend", "Volgende week"
  QString dateText;  // the day it leads to, as "za 19 dec."
};

// Each date counts from the later of the reference's day and the card's own date, as the snooze
// itself does.
// The key of a choice's menu item or chip: "snooze-tomorrow", "snooze-weekend", "snooze-next-week".
QUORVEL_EXPORT QString snoozeKey(Snooze choice);

QUORVEL_EXPORT QList<SnoozeMenuItem> snoozeMenuItems(const QDateTime& reference,
                                                     const std::optional<QDateTime>& cardDate = std::nullopt);

}  // namespace quorvel
