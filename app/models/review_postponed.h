#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

// A card that was moved on in the period.
class ReviewPostponed {
public:
  struct Fields {
    QString id;
    QString title;
    int postponedCount = 0;
    QString boardId;
    QString boardName;
  };

  ReviewPostponed() = default;
  explicit ReviewPostponed(Fields fields);

  // Fails with JsonReadError; keys that are not held are checked all the same.
  static ReviewPostponed fromJson(const nlohmann::json& json);

  const QString& id() const { return _fields.id; }
  const QString& title() const { return _fields.title; }
  int postponedCount() const { return _fields.postponedCount; }
  const QString& boardId() const { return _fields.boardId; }
  const QString& boardName() const { return _fields.boardName; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
