/*
 * Reads a card from a reply object and derives changed copies of it. A card has no setters, so a
 * change is a new record built from the old fields and a Changes. copyWith merges mostly in three
 * ways: value_or for plain fields, cleared for optional ones with a clear flag, and wrapped for
 * those whose new value comes in a Maybe. A field added to Fields must be named in both fromJson
 * and copyWith, or it silently takes its default there.
 */
#include "app/models/quorvel_card.h"

#include "app/models/json_reader.h"

namespace quorvel {

QuorvelCard::QuorvelCard(Fields fields) : _fields(std::move(fields)) {}

QuorvelCard QuorvelCard::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  // The initializers run in the order written, so the first key that cannot be read ends the
  // reading and no half-filled card comes out.
  return QuorvelCard({
      .id = reader.text("id"),
      .listId = reader.text("list_id"),
      .title = reader.text("title"),
      .description = reader.optionalText("description"),
      .position = reader.number("position"),
      .dueDate = reader.optionalTimestamp("due_date"),
      .completed = reader.boolean("completed"),
      .archived = reader.booleanOr("archived", false),
      .coverColor = reader.optionalText("cover_color"),
      .coverImageUrl = reader.optionalText("cover_image_url"),
      .remindMinutesBefore = reader.optionalInteger("remind_minutes_before", kReminderLead),
      .labelIds = {},
      .checklistTotal = reader.integerOr("checklist_total", 0, kCount),
      .checklistDone = reader.integerOr("checklist_done", 0, kCount),
      .durationMinutes = reader.optionalInteger("duration_minutes", kMinutesOfADay),
      .startAt = reader.optionalTimestamp("start_at"),
      .priority = reader.optionalInteger("priority"),
      .energy = reader.optionalInteger("energy"),
      .repeatRule = reader.optionalObject<RepeatRule>("repeat_rule"),
      .completedAt = reader.optionalTimestamp("completed_at"),
  });
}

namespace {

// A clear flag wins; otherwise a given value replaces, an absent one keeps.
template <typename T>
std::optional<T> cleared(bool clear, const std::optional<T>& given, const std::optional<T>& old) {
  // With old 10, the flag and a given 5 give none, a given 5 alone gives 5, and neither gives 10.
  if (clear) return std::nullopt;
  return given ? given : old;
}

// There are two layers of none here: no Maybe keeps the old value, while a Maybe that holds none
// empties the field. With old 30, no Maybe gives 30, Maybe(none) gives none and Maybe(45) gives
// 45.
template <typename T>
std::optional<T> wrapped(const std::optional<Maybe<T>>& given, const std::optional<T>& old) {
  return given ? given->value() : old;
}

}  // namespace

QuorvelCard QuorvelCard::copyWith(const Changes& changes) const {
  const Fields& old = _fields;
  // clearDueDate drops the repeat rule even when the same change brings a new one.
  return QuorvelCard({
      .id = old.id,
      .listId = changes.listId.value_or(old.listId),
      .title = changes.title.value_or(old.title),
      .description = changes.description ? changes.description : old.description,
      .position = changes.position.value_or(old.position),
      .dueDate = cleared(changes.clearDueDate, changes.dueDate, old.dueDate),
      .completed = changes.completed.value_or(old.completed),
      .archived = changes.archived.value_or(old.archived),
      .coverColor = cleared(changes.clearCoverColor, changes.coverColor, old.coverColor),
      .coverImageUrl = cleared(changes.clearCoverImageUrl, changes.coverImageUrl, old.coverImageUrl),
      .remindMinutesBefore = cleared(changes.clearRemind, changes.remindMinutesBefore, old.remindMinutesBefore),
      .labelIds = changes.labelIds.value_or(old.labelIds),
      .checklistTotal = changes.checklistTotal.value_or(old.checklistTotal),
      .checklistDone = changes.checklistDone.value_or(old.checklistDone),
      .durationMinutes = wrapped(changes.durationMinutes, old.durationMinutes),
      .startAt = wrapped(changes.startAt, old.startAt),
      .priority = wrapped(changes.priority, old.priority),
      .energy = wrapped(changes.energy, old.energy),
      // A repeating card needs a due date.
      .repeatRule = changes.clearDueDate ? std::nullopt : wrapped(changes.repeat, old.repeatRule),
      .completedAt = old.completedAt,
  });
}

}  // namespace quorvel
