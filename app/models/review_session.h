#pragma once

#include <QDateTime>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

// A focus session of the period.
class ReviewSession {
public:
  struct Fields {
    QDateTime startedAt;  // as sent
    int seconds = 0;
    QString cardId;  // the card the period was recorded on
  };

  ReviewSession() = default;
  explicit ReviewSession(Fields fields);

  // Fails with JsonReadError; keys that are not held are checked all the same.
  static ReviewSession fromJson(const nlohmann::json& json);

  const QDateTime& startedAt() const { return _fields.startedAt; }
  int seconds() const { return _fields.seconds; }
  const QString& cardId() const { return _fields.cardId; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
