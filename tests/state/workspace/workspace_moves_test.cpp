/*
 * Checks moving cards between slots and lists, and moving lists, along with undo, refusal and
 * refresh. A move turns a slot into a position from the neighbours there: the midpoint of two, one
 * less than the first, one more than the last, or 0.0 with none. The new position is held locally
 * and sent as a PATCH, and an undo entry follows if the request succeeds and the place really
 * changed. The parameterized cases cover the arithmetic on boards of their own, while the later
 * tests share one board and follow longer sequences.
 */
#include "app/models/api_exception.h"
#include "app/state/no_element_error.h"
#include "tests/state/workspace/workspace_fixture.h"

namespace quorvel::test {
namespace {

// The slot counts gaps in the target list's shown cards with the moved card still among them. In
// A, B, C both slot 1 and slot 2 are therefore B's own place, and A dropped at slot 3 goes to the
// end.
struct MoveCase {
  const char* name;
  std::vector<std::string> cards;  // of lists l1, l2 and the empty l3
  const char* cardId;
  const char* listId;
  int slot;
  double position;
  bool undoPushed;
};

void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class MoveCardTest : public WorkspaceFixture, public ::testing::WithParamInterface<MoveCase> {};

// Consecutive whole positions in l1 keep the midpoints easy to read, and D alone in l2 serves as
// the card that comes from another list.
const std::vector<std::string> abc = {cardJson("A", "l1", 1.0), cardJson("B", "l1", 2.0), cardJson("C", "l1", 3.0),
                                      cardJson("D", "l2", 5.0)};

// The PATCH is expected even when the card stays in its own place; only the undo entry depends on
// a change. No reply is scripted, so the fixture answers with an empty body and the position
// checked afterwards comes from the client's own change.
TEST_P(MoveCardTest, PlacesTheCardBetweenItsNewNeighbours) {
  const MoveCase& c = GetParam();
  serveBoard(boardJson({listJson("l1", 1), listJson("l2", 2), listJson("l3", 3)}, c.cards));
  loaded();
  server.clearRequests();

  await(board()->moveCard(c.cardId, c.listId, c.slot));

  // An ordered object keeps position before listId, as the comparison is on the exact text; the
  // plain json type would sort the keys.
  const nlohmann::ordered_json body = {{"position", c.position}, {"listId", c.listId}};
  EXPECT_EQ(writes(), std::vector<std::string>{"PATCH /api/cards/" + std::string(c.cardId) + " " + body.dump()});
  EXPECT_EQ(card(c.cardId).position(), c.position);
  EXPECT_EQ(card(c.cardId).listId(), c.listId);
  EXPECT_EQ(undoLabels(), c.undoPushed ? QStringList{"Kaart verplaatst"} : QStringList());
}

// Worked through: "top" is 1.0 - 1 = 0.0, "end" is 3.0 + 1 = 4.0, and "between" is (2.0 + 3.0) / 2
// = 2.5. B in its own place lies between A and C, (1.0 + 3.0) / 2 = 2.0, which equals its old
// position, so no undo entry is pushed. In "pastArchived" the neighbours are A and B, giving 1.5;
// counting X would give 1.25.
INSTANTIATE_TEST_SUITE_P(
    Slots, MoveCardTest,
    ::testing::Values(
        MoveCase{"top", abc, "C", "l1", 0, 0.0, true}, MoveCase{"end", abc, "A", "l1", 3, 4.0, true},
        MoveCase{"between", abc, "A", "l1", 2, 2.5, true}, MoveCase{"fromAnotherList", abc, "D", "l1", 1, 1.5, true},
        MoveCase{"alone", abc, "D", "l3", 0, 0.0, true}, MoveCase{"ownPlaceAbove", abc, "B", "l1", 1, 2.0, false},
        MoveCase{"ownPlaceBelow", abc, "B", "l1", 2, 2.0, false},
        // Its own place between 0.0 and 6.0 is the midpoint, a new position.
        MoveCase{"ownPlaceNewMidpoint",
                 {cardJson("A", "l1", 0.0), cardJson("B", "l1", 5.0), cardJson("C", "l1", 6.0)},
                 "B",
                 "l1",
                 1,
                 3.0,
                 true},
        MoveCase{"topAtZero",
                 {cardJson("A", "l1", 0.0), cardJson("B", "l1", 5.0), cardJson("C", "l1", 6.0)},
                 "C",
                 "l1",
                 0,
                 -1.0,
                 true},
        MoveCase{"betweenEqualPositions",
                 {cardJson("A", "l1", 2.0), cardJson("B", "l1", 2.0), cardJson("D", "l2", 9.0)},
                 "D",
                 "l1",
                 1,
                 2.0,
                 true},
        // A slot out of range on either side has no neighbour there, and nothing outside
        // the list is read.
        MoveCase{"pastTheEnd", abc, "D", "l1", 5, 0.0, true}, MoveCase{"beforeTheStart", abc, "D", "l1", -2, 0.0, true},
        // An archived card is no neighbour.
        MoveCase{"pastArchived",
                 {cardJson("A", "l1", 1.0), cardJson("X", "l1", 1.5, R"(,"archived":true)"), cardJson("B", "l1", 2.0),
                  cardJson("D", "l2", 9.0)},
                 "D",
                 "l1",
                 1,
                 1.5,
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each test begins with the board loaded and an empty log, so the requests it sees are its own.
class MovesTest : public WorkspaceFixture {
protected:
  MovesTest() {
    serveBoard(boardJson({listJson("l1", 1), listJson("l2", 2), listJson("l3", 3)}, abc));
    loaded();
    server.clearRequests();
  }
};

// Repeated drops between the same two neighbours keep halving the gap; nothing is renumbered.
TEST_F(MovesTest, RepeatedMovesHalveTheGap) {
  // Between A at 1.0 and B at 2.0, so D lands at 1.5.
  await(board()->moveCard("D", "l1", 1));
  // The neighbours are now A and the D just placed: (1.0 + 1.5) / 2 = 1.25.
  await(board()->moveCard("C", "l1", 1));
  EXPECT_EQ(card("D").position(), 1.5);
  EXPECT_EQ(card("C").position(), 1.25);
  EXPECT_EQ(shownIds("l1"), (QStringList{"A", "C", "D", "B"}));
  EXPECT_EQ(writes().size(), 2u);
}

TEST_F(MovesTest, UndoPutsTheCardBackIntoItsFormerListAndPlace) {
  await(board()->moveCard("D", "l1", 0));
  ASSERT_EQ(card("D").listId(), "l1");
  undoLast();
  EXPECT_EQ(card("D").listId(), "l2");
  EXPECT_EQ(card("D").position(), 5.0);
  // The undo is a second PATCH carrying both the old position and the old list; the position alone
  // would leave D in l1.
  EXPECT_EQ(writes(), (std::vector<std::string>{R"(PATCH /api/cards/D {"position":0.0,"listId":"l1"})",
                                                R"(PATCH /api/cards/D {"position":5.0,"listId":"l2"})"}));
  // Undoing uses up its entry and does not push one for the way back.
  EXPECT_TRUE(undoEntries().isEmpty());
}

TEST_F(MovesTest, ListsMoveAmongTheActiveListsAndUndo) {
  // Lists follow the same arithmetic as cards: l3 goes before l1 at 1.0 and gets 0.0.
  await(board()->reorderList("l3", 0));
  EXPECT_EQ(workspace().activeLists().first().id(), "l3");
  EXPECT_EQ(undoLabels(), QStringList{"Lijst verplaatst"});
  undoLast();
  EXPECT_EQ(workspace().activeLists().last().id(), "l3");
  // Its own place: the request still goes, no undo entry.
  await(board()->reorderList("l2", 1));
  // The undo above already emptied the stack, so an entry found here would come from the l2 move.
  // Its midpoint, (1.0 + 3.0) / 2, is the 2.0 it already had.
  EXPECT_TRUE(undoEntries().isEmpty());
  EXPECT_EQ(writes(), (std::vector<std::string>{R"(PATCH /api/lists/l3 {"position":0.0})",
                                                R"(PATCH /api/lists/l3 {"position":3.0})",
                                                R"(PATCH /api/lists/l2 {"position":2.0})"}));
}

TEST_F(MovesTest, AnUnknownCardOrListRaisesBeforeAnyRequest) {
  const BoardWorkspace before = workspace();
  EXPECT_THROW(await(board()->moveCard("nope", "l1", 0)), NoElementError);
  EXPECT_THROW(await(board()->reorderList("nope", 0)), NoElementError);
  EXPECT_TRUE(workspace() == before);
  // Looks at all requests, reads included, so a lookup failure must not trigger a reload either.
  EXPECT_TRUE(server.requests().empty());
}

// A refused move raises and pushes nothing; the card stays put until the next background
// refresh, which puts the server's order back although the board's signature did not change.
TEST_F(MovesTest, ARefusedMoveIsUndoneByTheNextRefresh) {
  serve("PATCH", "/api/cards/A", ScriptedReply::json(500, R"({"error":"nee"})"));
  // Slot 3 is after C, so A is shown at 3.0 + 1 = 4.0 and keeps that place after the exception.
  EXPECT_THROW(await(board()->moveCard("A", "l1", 3)), ApiException);
  EXPECT_EQ(card("A").position(), 4.0);
  EXPECT_TRUE(undoEntries().isEmpty());

  await(board()->silentRefresh());
  // The served board is still the constructor's, where A is at 1.0.
  EXPECT_EQ(card("A").position(), 1.0);
  EXPECT_EQ(shownIds("l1"), (QStringList{"A", "B", "C"}));

  // Once applied, an unchanged board is left alone again.
  const BoardWorkspace applied = workspace();
  await(board()->silentRefresh());
  EXPECT_TRUE(workspace() == applied);
}

TEST_F(MovesTest, MovesSendNoDateViewDiscard) {
  // The views have to be loaded first, or their absence would look like a discard.
  makeDateViews();
  await(board()->moveCard("A", "l1", 3));
  EXPECT_EQ(discarded(), (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace quorvel::test
