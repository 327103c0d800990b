#pragma once

#include "platform/export.h"

namespace quorvel {

struct ScreenOpeners;

// The program's openers, each to its real screen, sheet or dialog: what the root hands every
// screen in its context.
QUORVEL_EXPORT const ScreenOpeners& rootScreenOpeners();

}  // namespace quorvel
