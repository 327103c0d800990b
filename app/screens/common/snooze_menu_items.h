#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "app/services/snooze.h"
#include "platform/export.h"

// The snooze menu's items, from the reference time the button took when it was built.
namespace quorvel {

struct SnoozeMenuItem {
  Snooze choice;
  QString label;     // "Morgen", "Dit weekend", "Volgende week"
  QString dateText;  // the day it leads to, as "za 19 dec."
};

// Each date counts from the later of the reference's day and the card's own date, as the snooze
// itself does.
QUORVEL_EXPORT QList<SnoozeMenuItem> snoozeMenuItems(const QDateTime& reference,
                                                     const std::optional<QDateTime>& cardDate = std::nullopt);

}  // namespace quorvel
