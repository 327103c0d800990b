#pragma once

#include "platform/provider_container.h"

#include <QString>

namespace quorvel {

// The seconds of focus time recorded on a card; dropped when nothing observes it.
extern const FutureProviderFamily<int, QString> spentSecondsProvider;

}  // namespace quorvel
