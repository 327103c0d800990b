#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "app/services/snooze.h"
#include "platform/export.h"

// The snooze menu's items, from the reference time the button took when it was built.
namespace quorvel {

struct SnoozeMenuItem {
  Snooze choice;
  QString label;     // "Morgen", "Dit weekend", "Volgende week"
  QString dateText;  // the day it leads to, as "za 19 dec."
};

QUORVEL_EXPORT QList<SnoozeMenuItem> snoozeMenuItems(const QDateTime& reference);

}  // namespace quorvel
