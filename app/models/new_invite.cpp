/*
 * Builds an invitation from one reply object, which is read twice: whole by BoardInvite, then here
 * for the two texts.
 */
#include "app/models/new_invite.h"

#include "app/models/json_reader.h"

namespace quorvel {

NewInvite::NewInvite(Fields fields) : _fields(std::move(fields)) {}

NewInvite NewInvite::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  return NewInvite({
      .invite = BoardInvite::fromJson(json),
      .code = reader.text("code"),
      .link = reader.text("link"),
  });
}

}  // namespace quorvel
