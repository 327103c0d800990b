#pragma once

#include "app/models/board_role.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

// A member of a shared board.
class BoardMember {
public:
  struct Fields {
    QString userId;
    QString displayName;
    QString email;
    BoardRole role = BoardRole::owner;
    bool isYou = false;
  };

  BoardMember() = default;
  explicit BoardMember(Fields fields);

  // Without "display_name" the name is the e-mail address up to its first "@". Fails with
  // JsonReadError.
  static BoardMember fromJson(const nlohmann::json& json);

  const QString& userId() const { return _fields.userId; }
  const QString& displayName() const { return _fields.displayName; }
  const QString& email() const { return _fields.email; }
  BoardRole role() const { return _fields.role; }
  bool isYou() const { return _fields.isYou; }
  const Fields& fields() const { return _fields; }

  // First letters of the first and last word of the display name, upper-cased; "?" without any.
  QString initials() const;

private:
  Fields _fields;
};

}  // namespace quorvel
