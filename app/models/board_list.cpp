/*
 * Reads a list from a reply, with not archived as the fallback, and makes changed copies of it.
 */
#include "app/models/board_list.h"

#include "app/models/json_reader.h"

namespace quorvel {

BoardList::BoardList(Fields fields) : _fields(std::move(fields)) {}

BoardList BoardList::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  return BoardList({
      .id = reader.text("id"),
      .boardId = reader.text("board_id"),
      .name = reader.text("name"),
      .position = reader.number("position"),
      .archived = reader.booleanOr("archived", false),
  });
}

BoardList BoardList::copyWith(const Changes& changes) const {
  Fields fields = _fields;
  // An unset change keeps the current value: a list at 2.0 given only archived = true stays at
  // 2.0.
  fields.archived = changes.archived.value_or(fields.archived);
  fields.position = changes.position.value_or(fields.position);
  return BoardList(std::move(fields));
}

}  // namespace quorvel
