/*
 * Derives the card's moments from the parsed day and time; without a repeat, at most one of start
 * and due date is set.
 */
#include "app/models/quick_add.h"

#include "app/services/date_utils.h"

namespace quorvel {

std::optional<QDateTime> QuickAdd::startAt() const {
  if (!date || !minute) return std::nullopt;
  return atMinute(*date, *minute);
}

std::optional<QDateTime> QuickAdd::dueDate() const {
  const std::optional<QDateTime> start = startAt();
  if (repeat) return start ? start : date;
  if (start) return std::nullopt;
  return date;
}

}  // namespace quorvel
