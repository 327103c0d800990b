/*
 * Checks what creating cards, lists and labels sends to the server and leaves in the held board.
 * The tests start from a loaded board with an emptied request log, script the replies to the
 * POSTs, await the call and then compare the logged writes, the workspace or the date views.
 * Positions are worked out before the request goes out, so a scripted reply repeats the number the
 * test expects in the body. The two list tests need another board, and for that they serve it,
 * invalidate the provider, load again and clear the log, in that order.
 */
#include "app/models/api_exception.h"
#include "tests/state/workspace/workspace_fixture.h"

namespace quorvel::test {
namespace {

std::string createdCard(const std::string& id, double position) { return cardJson(id, "l1", position); }
std::string itemJson(const std::string& id, const std::string& cardId, double position) {
  // The position is a double, so dump() keeps the fraction and an argument of 0 is written as 0.0.
  // The text is fixed, whatever text the request carried.
  return R"({"id":")" + id + R"(","card_id":")" + cardId + R"(","text":"punt","done":false,"position":)" +
         nlohmann::json(position).dump() + "}";
}

// The archived cards are placed to expose a wrong count: X at 9.0 lies beyond B at 3.0, and Z is
// the only card of l2. An append that looked at archived cards would give 10.0 and 5.0 instead of
// 4.0 and 0.0.
class CreateTest : public WorkspaceFixture {
protected:
  CreateTest() {
    serveBoard(boardJson({listJson("l1", 1), listJson("l2", 2)}, {cardJson("A", "l1", 1.0), cardJson("B", "l1", 3.0),
                                                                  cardJson("X", "l1", 9.0, R"(,"archived":true)"),
                                                                  cardJson("Z", "l2", 4.0, R"(,"archived":true)")}));
    loaded();
    // The load above is itself a logged request, so the log is emptied after it.
    server.clearRequests();
  }
};

TEST_F(CreateTest, ANewCardGoesAfterTheLastShownCard) {
  serve("POST", "/api/lists/l1/cards", ScriptedReply::json(200, createdCard("N", 4.0)));
  serve("POST", "/api/lists/l2/cards", ScriptedReply::json(200, cardJson("M", "l2", 0.0)));
  await(board()->addCard("l1", "Nieuw", {.description = "Uitleg", .energy = 2}));
  // Only archived cards: the list counts as empty.
  await(board()->addCard("l2", "Leeg"));
  // 4.0 is B's 3.0 plus one, and a list with nothing shown starts at 0.0. Options left unset, such
  // as the energy of the second card, are absent from the body rather than sent as null.
  EXPECT_EQ(writes(), (std::vector<std::string>{R"(POST /api/lists/l1/cards )"
                                                R"({"title":"Nieuw","position":4.0,"description":"Uitleg","energy":2})",
                                                R"(POST /api/lists/l2/cards {"title":"Leeg","position":0.0})"}));
  // The four served cards, archived ones included, plus N and M, which are appended in the order
  // they were made.
  EXPECT_EQ(workspace().cards().size(), 6);
  EXPECT_EQ(workspace().cards()[4].id(), "N");
  EXPECT_EQ(workspace().cards()[5].id(), "M");
  EXPECT_TRUE(undoEntries().isEmpty());
}

TEST_F(CreateTest, ChecklistItemsAreMadeOneAfterTheOther) {
  serve("POST", "/api/lists/l1/cards", ScriptedReply::json(200, createdCard("N", 4.0)));
  // One standing reply answers all three item requests, so the rising positions in the bodies
  // below cannot come from the replies, which say 0.0 each time.
  serve("POST", "/api/cards/N/checklist-items", ScriptedReply::json(200, itemJson("i", "N", 0)));
  await(board()->addCard("l1", "Nieuw", {.checklist = {"een", "twee", "drie"}}));
  EXPECT_EQ(writes(),
            (std::vector<std::string>{R"(POST /api/lists/l1/cards {"title":"Nieuw","position":4.0})",
                                      R"(POST /api/cards/N/checklist-items {"text":"een","position":0.0})",
                                      R"(POST /api/cards/N/checklist-items {"text":"twee","position":1.0})",
                                      R"(POST /api/cards/N/checklist-items {"text":"drie","position":2.0})"}));
  // Three replies with the same id still count as three items.
  EXPECT_EQ(card("N").checklistTotal(), 3);
  EXPECT_EQ(card("N").checklistDone(), 0);
}

// The card exists on the server once it was created, so it stays shown, counting the items
// that were made; a retry by the user is not needed to see it.
TEST_F(CreateTest, AFailedChecklistItemKeepsTheCardWithTheItemsMade) {
  serve("POST", "/api/lists/l1/cards", ScriptedReply::json(200, createdCard("N", 4.0)));
  // The queued reply is used up by "een", so "twee" meets the standing 500 below.
  once("POST", "/api/cards/N/checklist-items", ScriptedReply::json(200, itemJson("i1", "N", 0)));
  serve("POST", "/api/cards/N/checklist-items", ScriptedReply::json(500, R"({"error":"vol"})"));
  EXPECT_THROW(await(board()->addCard("l1", "Nieuw", {.checklist = {"een", "twee", "drie"}})), ApiException);
  // The card, "een" and the refused "twee"; "drie" is not sent after a failure.
  EXPECT_EQ(writes().size(), 3u);
  EXPECT_EQ(shownIds("l1"), (QStringList{"A", "B", "N"}));
  EXPECT_EQ(card("N").checklistTotal(), 1);
}

TEST_F(CreateTest, AFailedCreationChangesNothing) {
  // A full copy taken before the calls, so that a change in any compared part of the board shows,
  // not just a changed count.
  const BoardWorkspace before = workspace();
  serve("POST", "/api/lists/l1/cards", ScriptedReply::json(500, "{}"));
  serve("POST", "/api/boards/b1/lists", ScriptedReply::json(500, "{}"));
  serve("POST", "/api/boards/b1/labels", ScriptedReply::json(500, "{}"));
  EXPECT_THROW(await(board()->addCard("l1", "Nieuw")), ApiException);
  EXPECT_THROW(await(board()->addList("Nieuw")), ApiException);
  EXPECT_THROW(await(board()->createLabel("urgent", "#ff0000")), ApiException);
  EXPECT_TRUE(workspace() == before);
}

// One plan and what it must lead to: body is the exact JSON of the POST, key order included, and
// discards tells whether the date views must be gone afterwards. The name also becomes part of the
// test's name, so it has to be unique and made of letters, digits or underscores.
struct PlanCase {
  const char* name;
  QuickAdd::Fields plan;
  bool discards;
  const char* body;
};
// Found by googletest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }

class PlanTest : public CreateTest, public ::testing::WithParamInterface<PlanCase> {};

// Built in local time. The UTC texts expected below lie one hour earlier, so they hold where the
// local zone is one hour ahead of UTC on this date.
const QDateTime fridayMidnight(QDate(2026, 3, 13), QTime(0, 0));

TEST_P(PlanTest, APlannedCardReloadsTheDateViewsWhenItHasADate) {
  serve("POST", "/api/lists/l1/cards", ScriptedReply::json(200, createdCard("N", 4.0)));
  // Must come before the card is added: discarded() reports a holder that was never loaded as
  // gone.
  makeDateViews();
  QuickAdd::Fields fields = GetParam().plan;
  // The plan has a title of its own, yet the bodies expect "Nieuw": the title passed to addCard
  // wins.
  fields.title = "niet deze titel";
  await(board()->addCard("l1", "Nieuw", {.plan = QuickAdd(fields)}));
  EXPECT_EQ(writes(), std::vector<std::string>{std::string("POST /api/lists/l1/cards ") + GetParam().body});
  const bool d = GetParam().discards;
  EXPECT_EQ(discarded(), (std::vector<bool>{d, d, d}));
}

// A day without a time becomes dueDate at local midnight, 23:00 UTC the evening before. With a
// minute it becomes startAt instead: 570 minutes is 09:30 local, 08:30 UTC. Priority or duration
// alone discards the date views as well, so only the plan without any of these fields leaves them
// loaded.
INSTANTIATE_TEST_SUITE_P(
    Plans, PlanTest,
    ::testing::Values(
        PlanCase{"titleOnly", {}, false, R"({"title":"Nieuw","position":4.0})"},
        PlanCase{"priority", {.priority = 3}, true, R"({"title":"Nieuw","position":4.0,"priority":3})"},
        PlanCase{"day",
                 {.date = fridayMidnight},
                 true,
                 R"({"title":"Nieuw","position":4.0,"dueDate":"2026-03-12T23:00:00.000Z"})"},
        PlanCase{"dayAndTime",
                 {.date = fridayMidnight, .minute = 570, .minutes = 45},
                 true,
                 R"({"title":"Nieuw","position":4.0,"startAt":"2026-03-13T08:30:00.000Z","durationMinutes":45})"},
        PlanCase{"durationOnly", {.minutes = 30}, true, R"({"title":"Nieuw","position":4.0,"durationMinutes":30})"},
        PlanCase{"repeat",
                 {.date = fridayMidnight, .repeat = RepeatRule({.unit = RepeatUnit::day})},
                 true,
                 R"({"title":"Nieuw","position":4.0,"dueDate":"2026-03-12T23:00:00.000Z",)"
                 R"("repeatRule":{"unit":"day","every":1,"mode":"fixed"}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CreateTest, ANewListGoesAfterEveryListArchivedOrNot) {
  serveBoard(boardJson({listJson("old", 7.0, true)}, {}));
  // The fixture's constructor already loaded the default board; without this, loaded() could hand
  // back that one.
  container->invalidate(boardWorkspaceProvider);
  loaded();
  server.clearRequests();
  serve("POST", "/api/boards/b1/lists", ScriptedReply::json(200, listJson("n", 8.0)));
  await(board()->addList("Nieuw"));
  // 7.0 plus one, although the list at 7.0 is archived. Cards differ here, as they skip archived
  // ones.
  EXPECT_EQ(writes(), std::vector<std::string>{R"(POST /api/boards/b1/lists {"name":"Nieuw","position":8.0})"});
  EXPECT_EQ(workspace().lists().size(), 2);
  EXPECT_EQ(workspace().activeLists().first().id(), "n");
}

// An empty board starts its lists at 1.0, whereas an empty list starts its cards at 0.0.
TEST_F(CreateTest, TheFirstListOfABoardIsAtOne) {
  serveBoard(boardJson({}, {}));
  container->invalidate(boardWorkspaceProvider);
  loaded();
  server.clearRequests();
  serve("POST", "/api/boards/b1/lists", ScriptedReply::json(200, listJson("n", 1.0)));
  makeDateViews();
  await(board()->addList("Eerste"));
  EXPECT_EQ(writes(), std::vector<std::string>{R"(POST /api/boards/b1/lists {"name":"Eerste","position":1.0})"});
  EXPECT_EQ(discarded(), (std::vector<bool>{false, false, false}));
}

TEST_F(CreateTest, ALabelIsAddedAfterTheServerMadeIt) {
  makeDateViews();
  serve("POST", "/api/boards/b1/labels",
        ScriptedReply::json(200, R"({"id":"lab1","board_id":"b1","name":"urgent","color":"#ff0000"})"));
  await(board()->createLabel("urgent", "#ff0000"));
  // Stops the test on a wrong count, since first() below needs a label to exist.
  ASSERT_EQ(workspace().labels().size(), 1);
  EXPECT_EQ(workspace().labels().first().id(), "lab1");
  EXPECT_EQ(writes(), std::vector<std::string>{R"(POST /api/boards/b1/labels {"name":"urgent","color":"#ff0000"})"});
  EXPECT_EQ(discarded(), (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace quorvel::test
