/*
 * Builds a board from a reply object, reading its fields through one JsonReader. When the reader
 * yields no member count, the board counts as having one member.
 */
#include "app/models/board.h"

#include "app/models/json_reader.h"

namespace quorvel {

Board::Board(Fields fields) : _fields(std::move(fields)) {}

Board Board::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  return Board({
      .id = reader.text("id"),
      .name = reader.text("name"),
      .color = reader.text("color"),
      .position = reader.number("position"),
      .role = readBoardRole(reader),
      .memberCount = reader.optionalTruncated("member_count").value_or(1),
  });
}

}  // namespace quorvel
