#pragma once

#include "app/models/review_data.h"
#include "platform/provider_container.h"

#include <QDateTime>

namespace quorvel {

// The review of the week that starts on the key's date: its local midnight to the local midnight
// seven days later. Dropped when nothing observes it.
extern const FutureProviderFamily<ReviewData, QDateTime> reviewProvider;

}  // namespace quorvel
