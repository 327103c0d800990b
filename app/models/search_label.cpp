/*
 * Turns one JSON object into a label by reading its name and then its colour as text.
 */
#include "app/models/search_label.h"

#include "app/models/json_reader.h"

namespace quorvel {

SearchLabel::SearchLabel(Fields fields) : _fields(std::move(fields)) {}

SearchLabel SearchLabel::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  return SearchLabel({.name = reader.text("name"), .color = reader.text("color")});
}

}  // namespace quorvel
