#pragma once

#include <QString>

namespace quorvel {

class JsonReader;

// The user's role on a board. The server enforces access; the client uses the role only for what
// it shows and offers.
enum class BoardRole { owner, editor, viewer };

// Exactly "editor" and "viewer" name those roles; anything else, also none, is owner.
BoardRole boardRoleFromName(const QString& name);
// The role under "role" of a reply object, by the same rule; a missing key, null or a value that
// is no text is owner.
BoardRole readBoardRole(const JsonReader& reader);
// The wire form: "owner", "editor", "viewer".
QString boardRoleName(BoardRole role);

}  // namespace quorvel
