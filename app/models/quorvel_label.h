#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

// A label of a board.
class QuorvelLabel {
public:
  struct Fields {
    QString id;
    QString name;
    QString color;
  };

  QuorvelLabel() = default;
  explicit QuorvelLabel(Fields fields);

  // The reply must also carry "board_id" as text, which is not held. Fails with JsonReadError.
  static QuorvelLabel fromJson(const nlohmann::json& json);

  const QString& id() const { return _fields.id; }
  const QString& name() const { return _fields.name; }
  const QString& color() const { return _fields.color; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
