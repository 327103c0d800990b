/*
 * Checks how cards are read from JSON and how copyWith derives one card from another. The reading
 * tests start from minimalCard or fullCard and change single keys with the shared helpers, so that
 * a failure can be traced to the key at fault; UpcomingCard is read from the same flat object with
 * board keys added. The copy tests start from plannedCard and compare the copy with the original.
 * Together they separate three outcomes for a value: refused, replaced by a default, or held at a
 * bound.
 */
#include "app/models/quorvel_card.h"
#include "app/models/upcoming_card.h"
#include "tests/models/json_cases.h"

#include <QTimeZone>

namespace quorvel {
namespace {

using test::expectKeyCases;
using test::expectReadError;
using test::Json;
using test::parse;
using test::with;

// Holds just the required keys; the table of wrong kinds below relies on this being readable
// before a key is changed.
const Json minimalCard = parse(R"({"id": "c1", "list_id": "l1", "title": "Tandarts",
                                   "position": 2.5, "completed": false})");

// The weekdays are out of order and completed_at carries an offset on purpose: reading must sort
// the first and turn the second into UTC.
const Json fullCard = parse(R"({
  "id": "c1", "list_id": "l1", "title": "Tandarts", "description": "Controle",
  "position": 3, "due_date": "2025-06-02T08:00:00Z", "completed": true, "archived": true,
  "cover_color": "#aabbcc", "cover_image_url": "https://img/x.png", "remind_minutes_before": 15,
  "label_ids": ["x"], "checklist_total": 4, "checklist_done": 1, "duration_minutes": 45,
  "start_at": "2025-06-02T07:30:00.250Z", "priority": 3, "energy": 1,
  "repeat_rule": {"unit": "week", "every": 2, "weekdays": [3, 1]},
  "completed_at": "2025-06-01T18:00:00+02:00"})");

// Takes no seconds; the last argument is milliseconds.
QDateTime utc(int y, int mo, int d, int h, int mi, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, 0, ms), Qt::UTC);
}

TEST(QuorvelCardReading, MissingOptionalKeysGiveTheDefaults) {
  const QuorvelCard card = QuorvelCard::fromJson(minimalCard);
  EXPECT_EQ(card.id(), "c1");
  EXPECT_EQ(card.listId(), "l1");
  EXPECT_EQ(card.title(), "Tandarts");
  EXPECT_EQ(card.position(), 2.5);
  EXPECT_FALSE(card.completed());
  EXPECT_FALSE(card.archived());
  EXPECT_EQ(card.checklistTotal(), 0);
  EXPECT_EQ(card.checklistDone(), 0);
  EXPECT_TRUE(card.labelIds().isEmpty());
  // From here on the fields must hold no value at all, which differs from an empty text or a zero.
  EXPECT_FALSE(card.description());
  EXPECT_FALSE(card.dueDate());
  EXPECT_FALSE(card.coverColor());
  EXPECT_FALSE(card.coverImageUrl());
  EXPECT_FALSE(card.remindMinutesBefore());
  EXPECT_FALSE(card.durationMinutes());
  EXPECT_FALSE(card.startAt());
  EXPECT_FALSE(card.priority());
  EXPECT_FALSE(card.energy());
  EXPECT_FALSE(card.repeatRule());
  EXPECT_FALSE(card.completedAt());
}

TEST(QuorvelCardReading, NumbersBeyondWhatCanBePlannedAreHeldAtTheirBounds) {
  using Field = std::optional<int> (*)(const QuorvelCard&);
  const Field duration = [](const QuorvelCard& c) { return c.durationMinutes(); };
  const Field lead = [](const QuorvelCard& c) { return c.remindMinutesBefore(); };
  // The counts are plain ints, so they are wrapped to give the four getters one function pointer
  // type.
  const Field total = [](const QuorvelCard& c) { return std::optional<int>(c.checklistTotal()); };
  const Field done = [](const QuorvelCard& c) { return std::optional<int>(c.checklistDone()); };
  // A number outside the bounds is moved to the nearest one instead of failing the card: -30
  // minutes become 0, and 2147483647 becomes 1440 for a duration but 40320 for a reminder. The row
  // that sends 1440 shows that the bound itself is allowed. This holds for values that fit an int;
  // a larger one fails, as 4294967296 does in the table of wrong kinds.
  const struct {
    const char* key;
    Field field;
    long long sent;
    int read;
  } cases[] = {
      {"duration_minutes", duration, 2147483647, 1440},
      {"duration_minutes", duration, -30, 0},
      {"duration_minutes", duration, 1440, 1440},
      {"remind_minutes_before", lead, 2147483647, 40320},
      {"remind_minutes_before", lead, -1, 0},
      {"checklist_total", total, 2147483647, 1000000},
      {"checklist_done", done, -4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.sent));
    EXPECT_EQ(c.field(QuorvelCard::fromJson(with(minimalCard, c.key, c.sent))), c.read);
  }
}

TEST(QuorvelCardReading, EveryKeyIsReadAndTimesStayAsSent) {
  const QuorvelCard card = QuorvelCard::fromJson(fullCard);
  EXPECT_EQ(card.description(), "Controle");
  EXPECT_EQ(card.position(), 3.0);
  EXPECT_TRUE(card.completed());
  EXPECT_TRUE(card.archived());
  EXPECT_EQ(card.coverColor(), "#aabbcc");
  EXPECT_EQ(card.coverImageUrl(), "https://img/x.png");
  EXPECT_EQ(card.remindMinutesBefore(), 15);
  // fullCard does send a label_ids list, and reading the card must leave it aside.
  EXPECT_TRUE(card.labelIds().isEmpty()) << "filled only by the full board";
  EXPECT_EQ(card.checklistTotal(), 4);
  EXPECT_EQ(card.checklistDone(), 1);
  EXPECT_EQ(card.durationMinutes(), 45);
  EXPECT_EQ(card.priority(), 3);
  EXPECT_EQ(card.energy(), 1);
  ASSERT_TRUE(card.repeatRule());
  EXPECT_EQ(card.repeatRule()->unit(), RepeatUnit::week);
  // Sent as [3, 1], held in ascending order.
  EXPECT_EQ(card.repeatRule()->weekdays(), (QList<int>{1, 3}));

  // Held in UTC at the clock time sent, on any machine.
  ASSERT_TRUE(card.dueDate());
  // Equal moments compare equal whatever their spec, so the spec needs a check of its own.
  EXPECT_EQ(card.dueDate()->timeSpec(), Qt::UTC);
  EXPECT_EQ(card.dueDate()->time(), QTime(8, 0));
  EXPECT_EQ(*card.startAt(), utc(2025, 6, 2, 7, 30, 250));
  EXPECT_EQ(card.completedAt()->timeSpec(), Qt::UTC);
  // 18:00 at +02:00 is 16:00 UTC.
  EXPECT_EQ(*card.completedAt(), utc(2025, 6, 1, 16, 0));
}

TEST(QuorvelCardReading, KeysOfTheWrongKindFailTheWholeCard) {
  // Null passes for an optional key and fails for a required one. An optional key with a value of
  // the wrong kind still fails the card, so an empty due_date fails where null does not. Kinds are
  // not converted: 0 is no boolean and 2.0 no integer, although position takes 3 as well as 2.5.
  // 4294967296 is 2 to the power 32 and would turn into 0 if cut to 32 bits. Values of the right
  // kind but unusual content, such as the colour "rood" or priority 7, are accepted.
  expectKeyCases(minimalCard,
                 {
                     {"id", "<missing>", true},
                     {"id", nullptr, true},
                     {"id", 7, true},
                     {"list_id", "<missing>", true},
                     {"title", nullptr, true},
                     {"description", nullptr, false},
                     {"description", 3, true},
                     {"position", 3, false},
                     {"position", "<missing>", true},
                     {"position", "3", true},
                     {"completed", nullptr, true},
                     {"completed", "false", true},
                     {"completed", 0, true},
                     {"archived", nullptr, false},
                     {"archived", "true", true},
                     {"due_date", nullptr, false},
                     {"due_date", "morgen", true},
                     {"due_date", "", true},
                     {"due_date", 1717315200000, true},
                     {"cover_color", "rood", false},
                     {"cover_color", "#12", false},
                     {"cover_color", 255, true},
                     {"remind_minutes_before", 15.5, true},
                     {"remind_minutes_before", "15", true},
                     {"checklist_total", 2.0, true},
                     {"checklist_done", nullptr, false},
                     {"duration_minutes", 30.5, true},
                     {"duration_minutes", 30.0, true},
                     {"duration_minutes", 4294967296, true},
                     {"priority", 7, false},
                     {"energy", true, true},
                     {"start_at", "2025-06-02T08:00:00", false},
                     {"start_at", "2025-06-02T25:00:00Z", true},
                     {"repeat_rule", nullptr, false},
                     {"repeat_rule", "weekly", true},
                     {"repeat_rule", Json::array(), true},
                     {"completed_at", "gisteren", true},
                 },
                 [](const Json& json) { QuorvelCard::fromJson(json); });
}

TEST(QuorvelCardReading, AFaultInTheRepeatRuleNamesItsPath) {
  expectReadError(
      [] {
        // The braces build a JSON object, so the rule has the right kind and the fault lies in its
        // unit. The error must carry the outer key in front of the inner one.
        QuorvelCard::fromJson(with(minimalCard, "repeat_rule", {{"unit", "year"}, {"every", 1}}));
      },
      "repeat_rule.unit");
}

TEST(QuorvelCardReading, AnythingButAnObjectFailsWithoutACrash) {
  for (const char* text : {"null", "[]", "\"card\"", "3", "[{\"id\": \"c1\"}]"}) {
    SCOPED_TRACE(text);
    // The key is empty because the fault is the card itself, not a member of it. The last text
    // wraps an object in a list, which must not be unpacked.
    expectReadError([&] { QuorvelCard::fromJson(parse(text)); }, "");
  }
}

TEST(UpcomingCardReading, CardAndContextComeFromOneObject) {
  Json json = fullCard;
  // update() merges the board's keys into the copy of the card, giving one flat object without
  // nesting.
  json.update(parse(R"({"list_name": "Vandaag", "board_id": "b1", "board_name": "Thuis",
                        "board_color": "#112233", "role": "viewer"})"));
  const UpcomingCard upcoming = UpcomingCard::fromJson(json);
  EXPECT_EQ(upcoming.card().id(), "c1");
  EXPECT_EQ(upcoming.card().durationMinutes(), 45);
  EXPECT_EQ(upcoming.listName(), "Vandaag");
  EXPECT_EQ(upcoming.boardId(), "b1");
  EXPECT_EQ(upcoming.boardName(), "Thuis");
  EXPECT_EQ(upcoming.boardColor(), "#112233");
  EXPECT_EQ(upcoming.role(), BoardRole::viewer);
}

TEST(UpcomingCardReading, RequiredContextAndCardKeysFail) {
  Json json = minimalCard;
  json.update(parse(R"({"list_name": "Vandaag", "board_id": "b1", "board_name": "Thuis",
                        "board_color": "#112233"})"));
  // Without a role the reader falls back to owner, so code that limits what a viewer may do gets
  // no limit from a missing key.
  EXPECT_EQ(UpcomingCard::fromJson(json).role(), BoardRole::owner);
  // The card's own keys are checked through UpcomingCard too: a missing completed must be named
  // without a prefix, since the card is read from the same object. A role of the wrong kind does
  // not fail, unlike the other context keys here.
  expectKeyCases(json,
                 {
                     {"list_name", "<missing>", true},
                     {"board_id", 1, true},
                     {"board_name", nullptr, true},
                     {"board_color", "<missing>", true},
                     {"completed", "<missing>", true},
                     {"role", 3, false},
                 },
                 [](const Json& j) { UpcomingCard::fromJson(j); });
}

// --- copyWith ---

const RepeatRule weekly({.unit = RepeatUnit::week, .every = 1, .weekdays = {1}});
// Differs from weekly, so a test can tell a replaced rule from a kept one.
const RepeatRule daily({.unit = RepeatUnit::day, .every = 1});

// Fills the optional fields, so a copy that loses one differs from the original. Each call builds
// a fresh card with the same values.
QuorvelCard plannedCard() {
  return QuorvelCard({
      .id = "c1",
      .listId = "l1",
      .title = "Tandarts",
      .description = "Controle",
      .position = 1.0,
      .dueDate = utc(2025, 6, 2, 8, 0),
      .completed = false,
      .archived = false,
      .coverColor = "#aabbcc",
      .coverImageUrl = "https://img/x.png",
      .remindMinutesBefore = 10,
      .labelIds = {"a"},
      .checklistTotal = 2,
      .checklistDone = 1,
      .durationMinutes = 45,
      .startAt = utc(2025, 6, 2, 7, 0),
      .priority = 2,
      .energy = 3,
      .repeatRule = weekly,
      .completedAt = utc(2025, 5, 1, 9, 0),
  });
}

TEST(QuorvelCardCopy, ACopyThatOnlyChangesTheTitleKeepsEverythingElse) {
  const QuorvelCard card = plannedCard();
  // Fields left out of the braces keep the card's own values.
  const QuorvelCard copy = card.copyWith({.title = "Huisarts"});
  EXPECT_EQ(copy.title(), "Huisarts");
  EXPECT_EQ(card.title(), "Tandarts") << "the original never changes";
  EXPECT_EQ(copy.id(), "c1");
  EXPECT_EQ(copy.listId(), "l1");
  EXPECT_EQ(copy.description(), "Controle");
  EXPECT_EQ(copy.position(), 1.0);
  EXPECT_EQ(copy.dueDate(), card.dueDate());
  EXPECT_EQ(copy.coverColor(), "#aabbcc");
  EXPECT_EQ(copy.coverImageUrl(), "https://img/x.png");
  EXPECT_EQ(copy.remindMinutesBefore(), 10);
  EXPECT_EQ(copy.labelIds(), QStringList{"a"});
  EXPECT_EQ(copy.checklistTotal(), 2);
  EXPECT_EQ(copy.checklistDone(), 1);
  EXPECT_EQ(copy.durationMinutes(), 45);
  EXPECT_EQ(copy.startAt(), card.startAt());
  EXPECT_EQ(copy.priority(), 2);
  EXPECT_EQ(copy.energy(), 3);
  EXPECT_EQ(copy.repeatRule(), weekly);
  EXPECT_EQ(copy.completedAt(), card.completedAt());
}

TEST(QuorvelCardCopy, GivenValuesReplaceAndNoneKeepsTheDescription) {
  const QuorvelCard copy = plannedCard().copyWith({
      .listId = "l2",
      .description = std::nullopt,
      .position = 4.5,
      .dueDate = utc(2025, 7, 1, 9, 0),
      .completed = true,
      .archived = true,
      .coverColor = "#000000",
      .remindMinutesBefore = 30,
      .labelIds = QStringList{},
      .checklistTotal = 5,
      .checklistDone = 5,
  });
  EXPECT_EQ(copy.listId(), "l2");
  // For the description, none means "not given", just like leaving it out, so this call cannot
  // clear it.
  EXPECT_EQ(copy.description(), "Controle");
  EXPECT_EQ(copy.position(), 4.5);
  EXPECT_EQ(copy.dueDate(), utc(2025, 7, 1, 9, 0));
  EXPECT_TRUE(copy.completed());
  EXPECT_TRUE(copy.archived());
  EXPECT_EQ(copy.coverColor(), "#000000");
  EXPECT_EQ(copy.remindMinutesBefore(), 30);
  // An empty list is a given value here and replaces the labels; leaving the field out would keep
  // them.
  EXPECT_TRUE(copy.labelIds().isEmpty());
  EXPECT_EQ(copy.checklistTotal(), 5);
  EXPECT_EQ(copy.checklistDone(), 5);
  EXPECT_EQ(copy.repeatRule(), weekly) << "a new due date keeps the rule";
  EXPECT_EQ(plannedCard().copyWith({.description = "Nieuw"}).description(), "Nieuw");
}

TEST(QuorvelCardCopy, ClearFlagsWinOverGivenValues) {
  const QuorvelCard card = plannedCard();
  // A date and its clear flag together leave no date: the flag decides, whatever value comes with
  // it.
  const QuorvelCard due = card.copyWith({.dueDate = utc(2025, 7, 1, 9, 0), .clearDueDate = true});
  EXPECT_FALSE(due.dueDate());
  const QuorvelCard cover = card.copyWith({.coverColor = "#000000", .clearCoverColor = true});
  EXPECT_FALSE(cover.coverColor());
  // Colour and image are cleared separately; dropping one must not touch the other.
  EXPECT_EQ(cover.coverImageUrl(), "https://img/x.png");
  const QuorvelCard image = card.copyWith({.coverImageUrl = "https://img/y.png", .clearCoverImageUrl = true});
  EXPECT_FALSE(image.coverImageUrl());
  EXPECT_EQ(image.coverColor(), "#aabbcc");
  const QuorvelCard remind = card.copyWith({.remindMinutesBefore = 5, .clearRemind = true});
  EXPECT_FALSE(remind.remindMinutesBefore());
  EXPECT_EQ(remind.dueDate(), card.dueDate());
}

TEST(QuorvelCardCopy, ClearingTheDueDateAlsoDropsTheRepeatRule) {
  const QuorvelCard plain = plannedCard().copyWith({.clearDueDate = true});
  EXPECT_FALSE(plain.dueDate());
  EXPECT_FALSE(plain.repeatRule());
  // A repeat rule cannot outlive the due date, so the daily rule is dropped even though this same
  // call hands it over.
  const QuorvelCard given = plannedCard().copyWith({.clearDueDate = true, .repeat = Maybe<RepeatRule>(daily)});
  EXPECT_FALSE(given.dueDate());
  EXPECT_FALSE(given.repeatRule());
}

TEST(QuorvelCardCopy, AMaybeSetsItsFieldAlsoToNone) {
  const QuorvelCard card = plannedCard();
  // A Maybe field has three states: left out keeps the old value, Maybe of none clears it, and
  // Maybe of a value sets it. That is why these fields need no clear flag.
  const QuorvelCard cleared = card.copyWith({
      .durationMinutes = Maybe<int>(std::nullopt),
      .startAt = Maybe<QDateTime>(std::nullopt),
      .priority = Maybe<int>(std::nullopt),
      .energy = Maybe<int>(std::nullopt),
      .repeat = Maybe<RepeatRule>(std::nullopt),
  });
  EXPECT_FALSE(cleared.durationMinutes());
  EXPECT_FALSE(cleared.startAt());
  EXPECT_FALSE(cleared.priority());
  EXPECT_FALSE(cleared.energy());
  EXPECT_FALSE(cleared.repeatRule());
  EXPECT_EQ(cleared.dueDate(), card.dueDate()) << "clearing the rule keeps the due date";

  // Starts from the cleared copy, so the values checked below can come only from this call and not
  // from plannedCard.
  const QuorvelCard set = cleared.copyWith({
      .durationMinutes = Maybe<int>(90),
      .startAt = Maybe<QDateTime>(utc(2025, 6, 3, 12, 0)),
      .priority = Maybe<int>(1),
      .energy = Maybe<int>(2),
      .repeat = Maybe<RepeatRule>(daily),
  });
  EXPECT_EQ(set.durationMinutes(), 90);
  EXPECT_EQ(set.startAt(), utc(2025, 6, 3, 12, 0));
  EXPECT_EQ(set.priority(), 1);
  EXPECT_EQ(set.energy(), 2);
  EXPECT_EQ(set.repeatRule(), daily);
}

TEST(QuorvelCardCopy, NoCopyChangesIdOrCompletionTime) {
  const QuorvelCard card = plannedCard();
  // Sends completed as false while the card has a completion time, which must survive all the
  // same.
  const QuorvelCard copy = card.copyWith({
      .listId = "l9",
      .title = "x",
      .clearDueDate = true,
      .completed = false,
      .clearCoverColor = true,
      .clearCoverImageUrl = true,
      .clearRemind = true,
  });
  EXPECT_EQ(copy.id(), "c1");
  EXPECT_EQ(copy.completedAt(), utc(2025, 5, 1, 9, 0));
  // Taking a card apart with fields() and building it again must carry the completion time along.
  const QuorvelCard fromFields = QuorvelCard(card.fields());
  EXPECT_EQ(fromFields.completedAt(), card.completedAt());
}

}  // namespace
}  // namespace quorvel
