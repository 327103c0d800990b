/*
 * Supplies two fixed refresh intervals, 30 and 15 seconds, and a changeable flag that starts as
 * false until a drag sets it.
 */
#include "app/state/auto_refresh_providers.h"

namespace quorvel {

using namespace std::chrono_literals;

const Provider<std::chrono::milliseconds> boardsRefreshIntervalProvider([](Ref&) -> std::chrono::milliseconds {
  return 30s;
});
const Provider<std::chrono::milliseconds> boardRefreshIntervalProvider([](Ref&) -> std::chrono::milliseconds {
  return 15s;
});
const StateProvider<bool> dragActiveProvider([](Ref&) { return false; });

}  // namespace quorvel
