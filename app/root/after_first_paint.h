#pragma once

#include "platform/export.h"

#include <functional>

namespace quorvel {

// Runs `then` once, on the loop turn after the first widget of the run was painted: for work the
// first frame does not need.
QUORVEL_EXPORT void afterFirstPaint(std::function<void()> then);

}  // namespace quorvel
