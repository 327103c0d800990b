/*
 * Covers the reading of search hits and card templates. A hit is one flat object from which the
 * card, its board context and its labels are all taken; a template is a simpler object with a few
 * optional fields. Each half checks a full sample first, then variants with a key removed or
 * replaced, and expects errors to give a dotted path to the faulty value.
 */
#include "app/models/search_hit.h"
#include "app/models/card_template.h"
#include "tests/models/json_cases.h"

namespace quorvel {
namespace {

using test::expectKeyCases;
using test::expectReadError;
using test::Json;
using test::parse;
using test::with;
using test::without;

// The second label has an extra id key, which does not stop the hit from being read.
const Json hit = parse(R"({"id": "c1", "list_id": "l1", "title": "Tandarts", "position": 1,
                           "completed": false, "list_name": "Doen", "board_id": "b1",
                           "board_name": "Thuis", "board_color": "#112233", "role": "editor",
                           "label_list": [{"name": "Zorg", "color": "#ff0000"},
                                          {"name": "Werk", "color": "#00ff00", "id": "x"}]})");

TEST(SearchHitReading, CardContextAndLabelsFromOneObject) {
  const SearchHit read = SearchHit::fromJson(hit);
  // The outer card holds the board context and the inner one the card's own fields, though both
  // come from the same JSON level.
  EXPECT_EQ(read.card().card().title(), "Tandarts");
  EXPECT_EQ(read.card().boardName(), "Thuis");
  EXPECT_EQ(read.card().role(), BoardRole::editor);
  ASSERT_EQ(read.labels().size(), 2);
  EXPECT_EQ(read.labels()[0].name(), "Zorg");
  EXPECT_EQ(read.labels()[0].color(), "#ff0000");
  EXPECT_EQ(read.labels()[1].name(), "Werk");
  // An absent label_list and a null one both give no labels, while any other value that is not a
  // list fails.
  EXPECT_TRUE(SearchHit::fromJson(without(hit, "label_list")).labels().isEmpty());
  EXPECT_TRUE(SearchHit::fromJson(with(hit, "label_list", nullptr)).labels().isEmpty());
}

// A faulty label is not skipped: it fails the whole hit. In the second case the label at index 0
// is complete, so label_list.1 shows that the path follows the position of the faulty item.
TEST(SearchHitReading, ABadLabelFailsTheHit) {
  expectReadError([] { SearchHit::fromJson(with(hit, "label_list", parse(R"([{"name": "Zorg"}])"))); },
                  "label_list.0.color");
  expectReadError(
      [] { SearchHit::fromJson(with(hit, "label_list", parse(R"([{"name": "a", "color": "#000000"}, "Werk"])"))); },
      "label_list.1");
  // board_name and position belong to the card part, so these cases show that its errors fail the
  // hit too.
  expectKeyCases(hit,
                 {
                     {"label_list", "Zorg", true},
                     {"label_list", Json::object(), true},
                     {"board_name", "<missing>", true},
                     {"position", "<missing>", true},
                 },
                 [](const Json& j) { SearchHit::fromJson(j); });
}

const Json cardTemplate = parse(R"({"id": "t1", "name": "Weekboodschappen", "title": "Boodschappen",
                                    "description": "AH", "duration_minutes": 45, "priority": 2,
                                    "energy": 1, "checklist": ["Melk", "Brood"]})");

TEST(CardTemplateReading, ReadsAllFields) {
  const CardTemplate read = CardTemplate::fromJson(cardTemplate);
  EXPECT_EQ(read.id(), "t1");
  EXPECT_EQ(read.name(), "Weekboodschappen");
  EXPECT_EQ(read.title(), "Boodschappen");
  EXPECT_EQ(read.description(), "AH");
  EXPECT_EQ(read.durationMinutes(), 45);
  EXPECT_EQ(read.priority(), 2);
  EXPECT_EQ(read.energy(), 1);
  EXPECT_EQ(read.checklist(), (QStringList{"Melk", "Brood"}));

  // Only the three required texts have values here. The description stays unset rather than
  // becoming empty text, and a null checklist reads as an empty one.
  const CardTemplate bare =
      CardTemplate::fromJson(parse(R"({"id": "t2", "name": "Leeg", "title": "Iets", "checklist": null})"));
  EXPECT_TRUE(bare.checklist().isEmpty());
  EXPECT_FALSE(bare.description());
  EXPECT_FALSE(bare.durationMinutes());
  EXPECT_TRUE(CardTemplate::fromJson(without(cardTemplate, "checklist")).checklist().isEmpty());
}

// Optional keys are still checked for type when present: 45.5 minutes is not rounded, and a single
// text is not taken as a checklist of one item.
TEST(CardTemplateReading, KindsOfTheKeys) {
  expectKeyCases(cardTemplate,
                 {
                     {"name", "<missing>", true},
                     {"title", nullptr, true},
                     {"duration_minutes", 45.5, true},
                     {"priority", "hoog", true},
                     {"checklist", "Melk", true},
                 },
                 [](const Json& j) { CardTemplate::fromJson(j); });
  // The number 3 is the second item, so counting from zero the path is checklist.1.
  expectReadError([] { CardTemplate::fromJson(with(cardTemplate, "checklist", {"Melk", 3})); }, "checklist.1");
}

}  // namespace
}  // namespace quorvel
