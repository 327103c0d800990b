#pragma once

#include "app/models/board_invite.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

// A newly made invitation with its code and link.
class NewInvite {
public:
  struct Fields {
    BoardInvite invite;
    QString code;
    QString link;  // exactly as the server made it
  };

  NewInvite() = default;
  explicit NewInvite(Fields fields);

  // The invitation comes from the very same object. Fails with JsonReadError.
  static NewInvite fromJson(const nlohmann::json& json);

  const BoardInvite& invite() const { return _fields.invite; }
  const QString& code() const { return _fields.code; }
  const QString& link() const { return _fields.link; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
