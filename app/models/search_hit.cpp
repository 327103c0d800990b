/*
 * Builds a search hit from one JSON object, which is both the card itself and the holder of its
 * labels.
 */
#include "app/models/search_hit.h"

#include "app/models/json_reader.h"

namespace quorvel {

SearchHit::SearchHit(Fields fields) : _fields(std::move(fields)) {}

SearchHit SearchHit::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  return SearchHit({
      .card = UpcomingCard::fromJson(json),
      .labels = reader.objectList<SearchLabel>("label_list", false),
  });
}

}  // namespace quorvel
