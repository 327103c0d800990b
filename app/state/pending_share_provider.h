#pragma once

#include "app/services/shared_card.h"
#include "platform/provider_container.h"

#include <optional>

namespace quorvel {

// The hand-off slot for text shared into the program, waiting to become an inbox card; none at first.
extern const StateProvider<std::optional<SharedCard>> pendingShareProvider;

}  // namespace quorvel
