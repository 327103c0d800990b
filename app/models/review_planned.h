#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quorvel {

// A card planned in the period.
class ReviewPlanned {
public:
  struct Fields {
    QDateTime startAt;  // as sent
    std::optional<int> durationMinutes;
    bool completed = false;
  };

  ReviewPlanned() = default;
  explicit ReviewPlanned(Fields fields);

  // Fails with JsonReadError; keys that are not held are checked all the same.
  static ReviewPlanned fromJson(const nlohmann::json& json);

  const QDateTime& startAt() const { return _fields.startAt; }
  const std::optional<int>& durationMinutes() const { return _fields.durationMinutes; }
  bool completed() const { return _fields.completed; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
