/*
 * Holds the ids of the inbox's board and list together with its card count, filled from a reply by
 * fromJson. A default-constructed one has empty ids and a count of zero.
 */
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

// Where the user's inbox lives.
class InboxInfo {
public:
  struct Fields {
    QString boardId;
    QString listId;
    int cardCount = 0;
  };

  InboxInfo() = default;
  explicit InboxInfo(Fields fields);

  // Fails with JsonReadError.
  static InboxInfo fromJson(const nlohmann::json& json);

  const QString& boardId() const { return _fields.boardId; }
  const QString& listId() const { return _fields.listId; }
  int cardCount() const { return _fields.cardCount; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
