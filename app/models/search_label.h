#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

// The name and colour of a found card's label.
class SearchLabel {
public:
  struct Fields {
    QString name;
    QString color;
  };

  SearchLabel() = default;
  explicit SearchLabel(Fields fields);

  // Fails with JsonReadError.
  static SearchLabel fromJson(const nlohmann::json& json);

  const QString& name() const { return _fields.name; }
  const QString& color() const { return _fields.color; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
