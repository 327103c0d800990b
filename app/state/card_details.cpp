/*
 * Turns one set of card edits into two shapes: the changes for the local copy and the update for
 * the server. Both conversions first pass the edits through the same settling step, so a value
 * given together with its clear flag is gone before either is filled and the two cannot disagree.
 * The fields are then copied one by one, flags included, so a new field has to be added to both
 * conversions.
 */
#include "app/state/card_details.h"

#include "app/data/quorvel_repository.h"

namespace quorvel {

namespace {

// The request alone would let a value win over its clear flag.
CardDetails settledDetails(CardDetails d) {
  if (d.clearDueDate) {
    d.dueDate.reset();
    // A given repeat becomes a present but empty Maybe, which ends it; one that was not given
    // stays not given.
    if (d.repeat) d.repeat = Maybe<RepeatRule>(std::nullopt);
  }
  if (d.clearCoverColor) d.coverColor.reset();
  if (d.clearCoverImageUrl) d.coverImageUrl.reset();
  if (d.clearRemind) d.remindMinutesBefore.reset();
  return d;
}

}  // namespace

QuorvelCard::Changes CardDetails::changes() const {
  const CardDetails d = settledDetails(*this);
  QuorvelCard::Changes c;
  c.title = d.title;
  c.description = d.description;
  c.dueDate = d.dueDate;
  c.clearDueDate = d.clearDueDate;
  c.coverColor = d.coverColor;
  c.clearCoverColor = d.clearCoverColor;
  c.coverImageUrl = d.coverImageUrl;
  c.clearCoverImageUrl = d.clearCoverImageUrl;
  c.remindMinutesBefore = d.remindMinutesBefore;
  c.clearRemind = d.clearRemind;
  c.durationMinutes = d.durationMinutes;
  c.startAt = d.startAt;
  c.priority = d.priority;
  c.energy = d.energy;
  c.repeat = d.repeat;
  return c;
}

CardUpdate CardDetails::update() const {
  const CardDetails d = settledDetails(*this);
  CardUpdate u;
  u.title = d.title;
  u.description = d.description;
  u.dueDate = d.dueDate;
  u.clearDueDate = d.clearDueDate;
  u.coverColor = d.coverColor;
  u.clearCoverColor = d.clearCoverColor;
  u.coverImageUrl = d.coverImageUrl;
  u.clearCoverImageUrl = d.clearCoverImageUrl;
  u.remindMinutesBefore = d.remindMinutesBefore;
  u.clearRemind = d.clearRemind;
  u.durationMinutes = d.durationMinutes;
  u.startAt = d.startAt;
  u.priority = d.priority;
  u.energy = d.energy;
  u.repeat = d.repeat;
  return u;
}

bool CardDetails::touchesDates() const {
  // Tests presence, not content: a duration given as an empty Maybe still counts.
  return title || dueDate || clearDueDate || remindMinutesBefore || clearRemind || durationMinutes || startAt || repeat;
}

}  // namespace quorvel
