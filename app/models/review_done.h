#pragma once

#include <QDateTime>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

// A card completed in the period.
class ReviewDone {
public:
  struct Fields {
    QDateTime completedAt;  // as sent
  };

  ReviewDone() = default;
  explicit ReviewDone(Fields fields);

  // Fails with JsonReadError; keys that are not held are checked all the same.
  static ReviewDone fromJson(const nlohmann::json& json);

  const QDateTime& completedAt() const { return _fields.completedAt; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
