/*
 * Describes a list as a value that is filled at construction; a changed one comes from copyWith,
 * which leaves the original as it was.
 */
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quorvel {

// A list of a board.
class BoardList {
public:
  struct Fields {
    QString id;
    QString boardId;
    QString name;
    double position = 0.0;
    bool archived = false;
  };

  // An unset member means keep, so false and 0.0 count as real new values. The id, board and name
  // cannot be changed this way.
  struct Changes {
    std::optional<bool> archived;
    std::optional<double> position;
  };

  BoardList() = default;
  explicit BoardList(Fields fields);

  // Fails with JsonReadError.
  static BoardList fromJson(const nlohmann::json& json);

  const QString& id() const { return _fields.id; }
  const QString& boardId() const { return _fields.boardId; }
  const QString& name() const { return _fields.name; }
  double position() const { return _fields.position; }
  bool archived() const { return _fields.archived; }
  const Fields& fields() const { return _fields; }

  BoardList copyWith(const Changes& changes) const;

private:
  Fields _fields;
};

}  // namespace quorvel
