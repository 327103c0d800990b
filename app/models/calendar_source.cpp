/*
 * Builds a feed record from reply JSON through JsonReader: id and name must be there, while a
 * missing or null host, color or enabled flag takes the same value as in a default-constructed
 * Fields.
 */
#include "app/models/calendar_source.h"

#include "app/models/json_reader.h"

namespace quorvel {

CalendarSource::CalendarSource(Fields fields) : _fields(std::move(fields)) {}

CalendarSource CalendarSource::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  return CalendarSource({
      .id = reader.text("id"),
      .name = reader.text("name"),
      .host = reader.textOr("host", QString()),
      .color = reader.textOr("color", QStringLiteral("#8a8178")),
      .enabled = reader.booleanOr("enabled", true),
      .fetchedAt = reader.optionalTimestamp("fetched_at"),
      .error = reader.optionalText("error"),
  });
}

}  // namespace quorvel
