/*
 * Compares a held card or list with an update, field by field, and answers true when no sent field
 * differs. A field the update leaves out passes, so an update with nothing in it is held by
 * anything. The three templates cover the ways an update can express a field: a plain value, a
 * value with a separate clear flag, and a Maybe inside an optional.
 */
#include "app/state/update_held.h"

namespace quorvel {

namespace {

template <typename T>
bool sameWhenGiven(const std::optional<T>& given, const T& held) {
  return !given || *given == held;
}

// A value that is set, or cleared when the flag says so and no value is given.
template <typename T>
bool setOrCleared(const std::optional<T>& given, bool clear, const std::optional<T>& held) {
  // A given value wins over the clear flag: given 10 with clear set needs 10 to be held, not none.
  if (given) return held == *given;
  return !clear || !held;
}

template <typename T>
bool maybeHeld(const std::optional<Maybe<T>>& given, const std::optional<T>& held) {
  // The outer optional says whether the field is sent at all; what the Maybe carries is then
  // compared with the held optional.
  return !given || given->value() == held;
}

}  // namespace

bool holdsUpdate(const QuorvelCard& held, const CardUpdate& update) {
  // An empty description may be kept as none.
  const bool description = !update.description || held.description().value_or(QString()) == *update.description;
  return sameWhenGiven(update.title, held.title()) && description && sameWhenGiven(update.position, held.position()) &&
         sameWhenGiven(update.listId, held.listId()) && sameWhenGiven(update.completed, held.completed()) &&
         sameWhenGiven(update.archived, held.archived()) &&
         setOrCleared(update.dueDate, update.clearDueDate, held.dueDate()) &&
         setOrCleared(update.remindMinutesBefore, update.clearRemind, held.remindMinutesBefore()) &&
         setOrCleared(update.coverColor, update.clearCoverColor, held.coverColor()) &&
         setOrCleared(update.coverImageUrl, update.clearCoverImageUrl, held.coverImageUrl()) &&
         maybeHeld(update.durationMinutes, held.durationMinutes()) && maybeHeld(update.startAt, held.startAt()) &&
         maybeHeld(update.priority, held.priority()) && maybeHeld(update.energy, held.energy()) &&
         maybeHeld(update.repeat, held.repeatRule());
}

bool holdsUpdate(const BoardList& held, const ListUpdate& update) {
  return sameWhenGiven(update.position, held.position()) && sameWhenGiven(update.archived, held.archived());
}

}  // namespace quorvel
