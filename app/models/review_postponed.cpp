/*
 * Reads one postponed card from a JSON object through JsonReader, taking each kept field by its
 * key.
 */
#include "app/models/review_postponed.h"

#include "app/models/json_reader.h"

namespace quorvel {

ReviewPostponed::ReviewPostponed(Fields fields) : _fields(std::move(fields)) {}

ReviewPostponed ReviewPostponed::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  ReviewPostponed postponed({
      .id = reader.text("id"),
      .title = reader.text("title"),
      .postponedCount = reader.integer("postponed_count", kCount),
      .boardId = reader.text("board_id"),
      .boardName = reader.textOr("board_name", QString()),
  });
  // The result is dropped: the read is only a check, as Fields has no list name.
  reader.optionalText("list_name");
  return postponed;
}

}  // namespace quorvel
