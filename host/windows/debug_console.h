#pragma once

namespace quorvel {

// Opens a console of its own and points the standard streams at it.
void attachDebugConsole();

}  // namespace quorvel
