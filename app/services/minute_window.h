#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvel {

// Minutes of the day, 0 to 1440, start included and end excluded: a busy stretch of the day.
using MinuteInterval = std::pair<int, int>;

// Sorted by start; intervals with equal starts keep their order.
inline void sortByStart(std::vector<MinuteInterval>& intervals) {
  std::stable_sort(intervals.begin(), intervals.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

// v limited to lo … hi; lo wins when the range is empty, where std::clamp is undefined.
inline int boundTo(int v, int lo, int hi) { return v > hi ? (hi < lo ? lo : hi) : (v < lo ? lo : v); }

}  // namespace quorvel
