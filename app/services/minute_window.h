#pragma once

#include <utility>

namespace quorvel {

// Minutes of the day, 0 to 1440, start included and end excluded: a busy stretch or a day's
// time for tasks.
using MinuteInterval = std::pair<int, int>;

}  // namespace quorvel

namespace quorvel {

// v limited to lo … hi; lo wins when the range is empty, where std::clamp is undefined.
inline int boundTo(int v, int lo, int hi) { return v > hi ? (hi < lo ? lo : hi) : (v < lo ? lo : v); }

}  // namespace quorvel
