/*
 * Builds a template from reply JSON; id, name and title are required, and the first field that
 * does not read throws, so no half-filled template results.
 */
#include "app/models/card_template.h"

#include "app/models/json_reader.h"

namespace quorvel {

CardTemplate::CardTemplate(Fields fields) : _fields(std::move(fields)) {}

CardTemplate CardTemplate::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  // A duration of 2000 is held at 1440 and -5 at 0; priority and energy pass unclamped.
  return CardTemplate({
      .id = reader.text("id"),
      .name = reader.text("name"),
      .title = reader.text("title"),
      .description = reader.optionalText("description"),
      .durationMinutes = reader.optionalInteger("duration_minutes", kMinutesOfADay),
      .priority = reader.optionalInteger("priority"),
      .energy = reader.optionalInteger("energy"),
      .checklist = reader.textList("checklist", false),
  });
}

}  // namespace quorvel
