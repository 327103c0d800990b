#pragma once

#include "app/models/board_role.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

// An open invitation of a board.
class BoardInvite {
public:
  struct Fields {
    QString id;
    BoardRole role = BoardRole::owner;
    QDateTime expiresAt;  // local time
    int maxUses = 0;
    int uses = 0;
  };

  BoardInvite() = default;
  explicit BoardInvite(Fields fields);

  // The expiry is converted to local time; the counts are truncated. Fails with JsonReadError.
  static BoardInvite fromJson(const nlohmann::json& json);

  const QString& id() const { return _fields.id; }
  BoardRole role() const { return _fields.role; }
  const QDateTime& expiresAt() const { return _fields.expiresAt; }
  int maxUses() const { return _fields.maxUses; }
  int uses() const { return _fields.uses; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
