#pragma once

#include "platform/export.h"

#include <QDateTime>
#include <QString>

namespace quorvel {

// How long ago a calendar was fetched: "zojuist", "12 min geleden", "3 u geleden", or from a day
// on the local date ("4 mrt.").
QUORVEL_EXPORT QString agoText(const QDateTime& fetchedAt, const QDateTime& now);

}  // namespace quorvel
