/*
 * Reads a planned card's start, duration and completion from a reply object.
 */
#include "app/models/review_planned.h"

#include "app/models/json_reader.h"

namespace quorvel {

ReviewPlanned::ReviewPlanned(Fields fields) : _fields(std::move(fields)) {}

ReviewPlanned ReviewPlanned::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  // The results of these two reads are dropped; a bad id fails before start_at is read.
  reader.text("id");
  reader.text("title");
  return ReviewPlanned({
      .startAt = reader.timestamp("start_at"),
      .durationMinutes = reader.optionalInteger("duration_minutes", kMinutesOfADay),
      .completed = reader.booleanOr("completed", false),
  });
}

}  // namespace quorvel
