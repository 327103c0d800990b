/*
 * Reads a label from a reply object, holding three of the four texts it demands.
 */
#include "app/models/quorvel_label.h"

#include "app/models/json_reader.h"

namespace quorvel {

QuorvelLabel::QuorvelLabel(Fields fields) : _fields(std::move(fields)) {}

QuorvelLabel QuorvelLabel::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  QuorvelLabel label({
      .id = reader.text("id"),
      .name = reader.text("name"),
      .color = reader.text("color"),
  });
  // Called for its check alone; the text is dropped.
  reader.text("board_id");
  return label;
}

}  // namespace quorvel
