/*
 * Builds one period's record from a single reply object. A list that cannot be read fails the
 * whole record, so none comes out partly filled.
 */
#include "app/models/review_data.h"

#include "app/models/json_reader.h"

namespace quorvel {

ReviewData::ReviewData(Fields fields) : _fields(std::move(fields)) {}

ReviewData ReviewData::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  return ReviewData({
      .completed = reader.objectList<ReviewDone>("completed", true),
      .planned = reader.objectList<ReviewPlanned>("planned", true),
      .sessions = reader.objectList<ReviewSession>("sessions", true),
      .postponed = reader.objectList<ReviewPostponed>("postponed", true),
  });
}

}  // namespace quorvel
