#pragma once

// The days the snooze menu offers.

#include <QDateTime>

#include <optional>

namespace quorvel {

enum class Snooze { tomorrow, weekend, nextWeek };

// Local midnight of the chosen day: tomorrow, the next Saturday (a week ahead on a Saturday)
// or the next Monday (a week ahead on a Monday).
QDateTime snoozeDay(Snooze choice, const QDateTime& now);

// The same, counted from the later of today and the card's own date (the later of its due date and
// start), so a choice never moves a card to an earlier day.
QDateTime snoozeDay(Snooze choice, const QDateTime& now, const std::optional<QDateTime>& cardDate);

// The card's own date for snoozing: the later of its due date and its start; none without either.
std::optional<QDateTime> snoozeCardDate(const std::optional<QDateTime>& dueDate,
                                        const std::optional<QDateTime>& startAt);

// The local moment on the day's date at the reference's local hour and minute; 00:00 without
// a reference. Seconds are dropped.
QDateTime onDayLike(const QDateTime& day, const std::optional<QDateTime>& reference);

}  // namespace quorvel
