#pragma once

#include "platform/provider_container.h"

#include <QString>

#include <optional>

namespace quorvel {

// The hand-off slot for an invitation code that reaches the program from outside; none at first.
extern const StateProvider<std::optional<QString>> pendingJoinCodeProvider;

}  // namespace quorvel
