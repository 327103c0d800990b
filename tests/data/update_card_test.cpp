/*
 * Pins both halves of updateCard: the PATCH it sends and what it makes of the answer. Two tests
 * walk a table, setting the server's answer, awaiting the call and comparing the outcome; the
 * third lets the server fail. Together they separate a change the server applied, where an
 * unreadable reply just gives no card, from an error status, which throws.
 */
#include "tests/data/repository_fixture.h"
#include "tests/support/await.h"

#include "app/models/json_read_error.h"

namespace quorvel::test {
namespace {

// A moment in March 2026, in UTC so that the expected texts hold in any time zone: utc(11, 14, 30)
// is sent as 2026-03-11T14:30:00.000Z.
QDateTime utc(int d, int h, int min = 0) { return QDateTime(QDate(2026, 3, d), QTime(h, min), Qt::UTC); }

TEST_F(RepositoryTest, UpdateCardSendsItsKeysInOrderWithNullsOnlyForClearing) {
  // No mode is given, while the expected body has "mode":"fixed", so the default is checked too.
  const RepeatRule daily({.unit = RepeatUnit::day, .every = 1});
  const struct {
    const char* name;
    // Designated initialisers must follow the order in which the fields are declared; the body has
    // an order of its own, with durationMinutes first and coverImageUrl last.
    CardUpdate update;
    // Compared as text, so key order and number format count: position 2 must arrive as 2.0. An
    // unset field leaves its key out, which differs from a null that clears it.
    const char* body;
  } cases[] = {
      {"nothing", {}, "{}"},
      {"clear flags alone are false", {.clearDueDate = false, .clearRemind = false}, "{}"},
      {"a move", {.position = 2, .listId = "l2"}, R"({"position":2.0,"listId":"l2"})"},
      {"planned and done",
       {.completed = false, .dueDate = utc(12, 8), .startAt = Maybe<QDateTime>(utc(11, 14, 30))},
       R"({"startAt":"2026-03-11T14:30:00.000Z","dueDate":"2026-03-12T08:00:00.000Z","completed":false})"},
      {"a Maybe holding none", {.startAt = Maybe<QDateTime>(std::nullopt)}, R"({"startAt":null})"},
      {"every Maybe clearing",
       {.durationMinutes = Maybe<int>(std::nullopt),
        .priority = Maybe<int>(std::nullopt),
        .energy = Maybe<int>(std::nullopt),
        .repeat = Maybe<RepeatRule>(std::nullopt)},
       R"({"durationMinutes":null,"priority":null,"energy":null,"repeatRule":null})"},
      {"a repeat rule",
       {.repeat = Maybe<RepeatRule>(daily)},
       R"({"repeatRule":{"unit":"day","every":1,"mode":"fixed"}})"},
      {"only the clear flag", {.clearDueDate = true}, R"({"dueDate":null})"},
      {"a value wins over its clear flag",
       {.dueDate = utc(13, 9), .clearDueDate = true},
       R"({"dueDate":"2026-03-13T09:00:00.000Z"})"},
      {"the other clear flags",
       {.clearRemind = true, .clearCoverColor = true, .clearCoverImageUrl = true},
       R"({"remindMinutesBefore":null,"coverColor":null,"coverImageUrl":null})"},
      {"an empty description is sent", {.description = ""}, R"({"description":""})"},
      {"all fifteen keys",
       {.title = "Nieuw",
        .description = "Uitleg",
        .position = 3.25,
        .listId = "l2",
        .completed = true,
        .archived = false,
        .dueDate = utc(12, 23),
        .clearDueDate = true,
        .remindMinutesBefore = 15,
        .clearRemind = true,
        .coverColor = "#112233",
        .coverImageUrl = std::nullopt,
        .clearCoverImageUrl = true,
        .durationMinutes = Maybe<int>(30),
        .startAt = Maybe<QDateTime>(utc(12, 9)),
        .priority = Maybe<int>(std::nullopt),
        .energy = Maybe<int>(1),
        .repeat = Maybe<RepeatRule>(std::nullopt)},
       R"({"durationMinutes":30,"startAt":"2026-03-12T09:00:00.000Z","priority":null,"energy":1,"repeatRule":null,)"
       R"("remindMinutesBefore":15,"title":"Nieuw","description":"Uitleg","position":3.25,"listId":"l2",)"
       R"("dueDate":"2026-03-12T23:00:00.000Z","completed":true,"archived":false,"coverColor":"#112233",)"
       R"("coverImageUrl":null})"},
  };
  answerAll(200, cardJson);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops what earlier cases sent, so that the count below and requests[0] belong to this case.
    server.clearRequests();
    await(repository.updateCard("c1", c.update));
    const auto requests = server.requests();
    // Stops the test here, since requests[0] must not be read from an empty list.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "PATCH");
    EXPECT_EQ(requests[0].path, "/api/cards/c1");
    EXPECT_EQ(requests[0].body, c.body);
  }
}

TEST_F(RepositoryTest, UpdateCardReadsTheCardAndWhetherItRecurred) {
  // Left without its closing brace so that each case can add members before closing it.
  const std::string card = R"({"id":"c1","list_id":"l1","title":"Sporten","position":1,"completed":false)";
  const struct {
    const char* name;
    int status;
    std::string reply;
    bool hasCard;
    // False whenever no card could be read, even where the reply itself says "recurred":true, as
    // for the object without id.
    bool recurred;
  } cases[] = {
      {"a card without recurred", 200, card + "}", true, false},
      {"a card that recurred", 200, card + R"(,"recurred":true})", true, true},
      {"recurred as text", 200, card + R"(,"recurred":"true"})", true, false},
      {"recurred as a number", 200, card + R"(,"recurred":1})", true, false},
      {"an empty reply", 204, "", false, false},
      {"a list", 200, "[" + card + "}]", false, false},
      {"an object without id", 200, R"({"ok":true,"recurred":true})", false, false},
      {"an id that is no text", 200, R"({"id":7,"recurred":true})", false, false},
      // The server applied the change; a card it sends that does not read is no failure.
      {"a card without title", 200, R"({"id":"c1","list_id":"l1","position":1,"completed":false})", false, false},
      {"a reply that is no JSON", 200, "OK", false, false},
      {"a number beyond a double", 200, card + R"(,"priority":7e888})", false, false},
      {"too deep", 200, std::string(150000, '[') + std::string(150000, ']'), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answerAll(c.status, c.reply);
    // Also checks that nothing is thrown: an exception from a 2xx reply, such as 7e888 overflowing
    // a double or 150000 nested lists, would fail the test.
    const CardChange change = await(repository.updateCard("c1", {.completed = true}));
    EXPECT_EQ(change.card().has_value(), c.hasCard);
    EXPECT_EQ(change.recurred(), c.recurred);
    if (c.hasCard) EXPECT_EQ(change.card()->title(), "Sporten");
  }
}

TEST_F(RepositoryTest, UpdateCardStillFailsForAServerError) {
  answerAll(500, "kapot");
  try {
    // Returning normally reaches FAIL; an exception of another type passes the catch and fails the
    // test as well.
    await(repository.updateCard("c1", {.title = "x"}));
    FAIL() << "no failure";
  } catch (const ApiException& error) {
    EXPECT_EQ(error.statusCode, 500);
    // The body is handed on as received, though "kapot" is no JSON.
    EXPECT_EQ(error.body, "kapot");
  }
}

}  // namespace
}  // namespace quorvel::test
