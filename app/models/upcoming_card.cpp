/*
 * Builds a card with its list, board and role from one flat JSON object.
 */
#include "app/models/upcoming_card.h"

#include "app/models/json_reader.h"

namespace quorvel {

UpcomingCard::UpcomingCard(Fields fields) : _fields(std::move(fields)) {}

UpcomingCard UpcomingCard::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  // Braced members are evaluated in the order written, so a failure in the card ends the read
  // before the board keys.
  return UpcomingCard({
      .card = QuorvelCard::fromJson(json),
      .listName = reader.text("list_name"),
      .boardId = reader.text("board_id"),
      .boardName = reader.text("board_name"),
      .boardColor = reader.text("board_color"),
      .role = readBoardRole(reader),
  });
}

}  // namespace quorvel
