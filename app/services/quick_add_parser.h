#pragma once

#include <QDateTime>
#include <QString>

#include "app/services/quick_add.h"
#include "platform/export.h"

namespace quorvel {

// Reads one Dutch quick-add line ("vrijdag 14:00 kapper 1 uur") against `now` in local time.
// Pure and total: any text gives a result, at worst the whole line as the title.
QUORVEL_EXPORT QuickAdd parseQuickAdd(const QString& raw, const QDateTime& now);

}  // namespace quorvel
