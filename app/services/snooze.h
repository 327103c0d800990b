#pragma once

// The days the snooze menu offers.

#include <QDateTime>

#include <optional>

namespace quorvel {

enum class Snooze { tomorrow, weekend, nextWeek };

// Local midnight of the chosen day: tomorrow, the next Saturday (a week ahead on a Saturday)
// or the next Monday (a week ahead on a Monday).
QDateTime snoozeDay(Snooze choice, const QDateTime& now);

// The local moment on the day's date at the reference's local hour and minute; 00:00 without
// a reference. Seconds are dropped.
QDateTime onDayLike(const QDateTime& day, const std::optional<QDateTime>& reference);

}  // namespace quorvel
