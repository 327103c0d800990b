/*
 * Holds only the moment of completion; the other keys are read first, purely so that a malformed
 * one fails the record.
 */
#include "app/models/review_done.h"

#include "app/models/json_reader.h"

namespace quorvel {

ReviewDone::ReviewDone(Fields fields) : _fields(std::move(fields)) {}

ReviewDone ReviewDone::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  reader.text("id");
  reader.text("title");
  reader.optionalInteger("duration_minutes");
  reader.optionalText("board_name");
  return ReviewDone({.completedAt = reader.timestamp("completed_at")});
}

}  // namespace quorvel
