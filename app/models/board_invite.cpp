/*
 * Builds an invitation from a reply object in one step: the constructor gets a complete Fields, so
 * a read that throws leaves no half-filled invitation.
 */
#include "app/models/board_invite.h"

#include "app/models/json_reader.h"

namespace quorvel {

BoardInvite::BoardInvite(Fields fields) : _fields(std::move(fields)) {}

BoardInvite BoardInvite::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  return BoardInvite({
      .id = reader.text("id"),
      .role = readBoardRole(reader),
      .expiresAt = reader.timestamp("expires_at").toLocalTime(),
      .maxUses = reader.truncated("max_uses"),
      .uses = reader.truncated("uses"),
  });
}

}  // namespace quorvel
