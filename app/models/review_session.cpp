/*
 * Builds one focus session from a JSON object, keeping its start, length and card id.
 */
#include "app/models/review_session.h"

#include "app/models/json_reader.h"

namespace quorvel {

ReviewSession::ReviewSession(Fields fields) : _fields(std::move(fields)) {}

ReviewSession ReviewSession::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  // Read ahead of the braces, so card_id and title are checked before started_at and seconds.
  QString cardId = reader.text("card_id");
  reader.text("title");
  return ReviewSession({
      .startedAt = reader.timestamp("started_at"),
      .seconds = reader.integer("seconds", kRecordedSeconds),
      .cardId = std::move(cardId),
  });
}

}  // namespace quorvel
