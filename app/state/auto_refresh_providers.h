#pragma once

#include "platform/provider_container.h"

#include <chrono>

namespace quorvel {

// The refresh interval of the boards home.
extern const Provider<std::chrono::milliseconds> boardsRefreshIntervalProvider;
// The refresh interval of an open board, a card's detail sheet and the inbox.
extern const Provider<std::chrono::milliseconds> boardRefreshIntervalProvider;
// True while a card or list is dragged on a board; the board's refresh waits meanwhile.
extern const StateProvider<bool> dragActiveProvider;

}  // namespace quorvel
