/*
 * Reads a checklist line from a reply in which all five keys are required, and derives changed
 * copies from an existing line.
 */
#include "app/models/checklist_item.h"

#include "app/models/json_reader.h"

namespace quorvel {

ChecklistItem::ChecklistItem(Fields fields) : _fields(std::move(fields)) {}

ChecklistItem ChecklistItem::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  return ChecklistItem({
      .id = reader.text("id"),
      .cardId = reader.text("card_id"),
      .text = reader.text("text"),
      .done = reader.boolean("done"),
      .position = reader.number("position"),
  });
}

// Copies the fields first, so this item stays as it was.
ChecklistItem ChecklistItem::copyWith(bool done) const {
  Fields fields = _fields;
  fields.done = done;
  return ChecklistItem(std::move(fields));
}

}  // namespace quorvel
