#pragma once

#include <QString>
#include <chrono>
#include <optional>

namespace quorvel {

// The running clock of a focus session: "04:07" below an hour, "1:02:03" from an hour on.
QString formatClock(std::chrono::milliseconds duration);

// Time spent on a card in whole minutes: "minder dan een minuut", "12 min", "2 u", "1 u 30 min".
QString formatSpent(qint64 seconds);

// A new planned duration after a session, on a 5-minute grid, or none when the current one is close.
std::optional<int> suggestDuration(std::optional<int> currentMinutes, qint64 elapsedSeconds);

}  // namespace quorvel
