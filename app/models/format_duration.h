#pragma once

#include <QString>

namespace quorvel {

// Minutes as short Dutch text: "45 min", "2 u", "1,5 u", "1 u 15".
QString formatDuration(int minutes);

}  // namespace quorvel
