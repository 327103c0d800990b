#pragma once

#include "app/models/quorvel_card.h"
#include "platform/export.h"

#include <QString>

namespace quorvel {

// The small line under an inbox row's title: the planned start ("EEE d MMM HH:mm") or else the
// due day ("EEE d MMM"), in local time; the duration; the repeat rule. Empty when none is there.
QUORVEL_EXPORT QString inboxRowDetails(const QuorvelCard& card);

}  // namespace quorvel
