/*
 * Derives a card's start and due moment from its parsed fields; for a repeating card with both day
 * and time, the two are the same moment.
 */
#include "app/services/quick_add.h"

#include "app/services/date_utils.h"

namespace quorvel {

QuickAdd::QuickAdd(Fields fields) : _fields(std::move(fields)) {}

std::optional<QDateTime> QuickAdd::startAt() const {
  if (!_fields.date || !_fields.minute) return std::nullopt;
  return atMinute(*_fields.date, *_fields.minute);
}

std::optional<QDateTime> QuickAdd::dueDate() const {
  const std::optional<QDateTime> start = startAt();
  if (_fields.repeat) return start ? start : _fields.date;
  if (start) return std::nullopt;
  return _fields.date;
}

}  // namespace quorvel
