#include "app/state/card_details.h"

#include "app/data/quorvel_repository.h"

namespace quorvel {

QuorvelCard::Changes CardDetails::changes() const {
  QuorvelCard::Changes c;
  c.title = title;
  c.description = description;
  c.dueDate = dueDate;
  c.clearDueDate = clearDueDate;
  c.coverColor = coverColor;
  c.clearCoverColor = clearCoverColor;
  c.coverImageUrl = coverImageUrl;
  c.clearCoverImageUrl = clearCoverImageUrl;
  c.remindMinutesBefore = remindMinutesBefore;
  c.clearRemind = clearRemind;
  c.durationMinutes = durationMinutes;
  c.startAt = startAt;
  c.priority = priority;
  c.energy = energy;
  c.repeat = repeat;
  return c;
}

CardUpdate CardDetails::update() const {
  CardUpdate u;
  u.title = title;
  u.description = description;
  u.dueDate = dueDate;
  u.clearDueDate = clearDueDate;
  u.coverColor = coverColor;
  u.clearCoverColor = clearCoverColor;
  u.coverImageUrl = coverImageUrl;
  u.clearCoverImageUrl = clearCoverImageUrl;
  u.remindMinutesBefore = remindMinutesBefore;
  u.clearRemind = clearRemind;
  u.durationMinutes = durationMinutes;
  u.startAt = startAt;
  u.priority = priority;
  u.energy = energy;
  u.repeat = repeat;
  return u;
}

bool CardDetails::touchesDates() const {
  return title || dueDate || clearDueDate || remindMinutesBefore || clearRemind || durationMinutes || startAt || repeat;
}

}  // namespace quorvel
