#pragma once

#include <utility>

namespace quorvel {

// Minutes of the day, 0 to 1440, start included and end excluded: a busy stretch or a day's
// time for tasks.
using MinuteInterval = std::pair<int, int>;

}  // namespace quorvel
