#include "app/models/api_exception.h"
#include "tests/state/workspace/workspace_fixture.h"

#include <QCoreApplication>

#include <functional>

namespace quorvel::test {
namespace {

// Two lists, A and B in l1, C in l2; nothing completed.
std::string serverBoard(const std::string& name = "Werk") {
  return boardJson({listJson("l1", 1), listJson("l2", 2)},
                   {cardJson("A", "l1", 1.0), cardJson("B", "l1", 2.0), cardJson("C", "l2", 1.0)}, name);
}

bool holds(const BoardWorkspace& workspace, const QString& cardId) {
  for (const QuorvelCard& c : workspace.cards()) {
    if (c.id() == cardId) return true;
  }
  return false;
}

class RepairTest : public WorkspaceFixture {
protected:
  RepairTest() { serveBoard(serverBoard()); }

  // Lets what the event loop holds run: a reload posted there starts its call.
  static void turns() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  int callsInFlight() { return container->read(apiClientProvider)->pendingCalls(); }
  std::size_t boardReads() {
    std::size_t n = 0;
    for (const RecordedRequest& r : server.requests()) n += r.method == "GET" && r.path == "/api/boards/b1/full";
    return n;
  }
};

// A refresh that cannot reload while another write is in flight puts a refused write's change back
// at once; the reload of the server's board waits for that write and runs as soon as it ends,
// without waiting for a refresh tick.
TEST_F(RepairTest, ARepairSkippedForAWriteInFlightRunsWhenTheWritesEnd) {
  loaded();
  auto other = hold("PATCH", "/api/cards/B", 200, "{}");
  auto pending = board()->toggleCompleted("B");
  reached(other);
  serve("PATCH", "/api/cards/A", ScriptedReply::json(500, R"({"error":"nee"})"));
  EXPECT_THROW(await(board()->toggleCompleted("A")), ApiException);
  EXPECT_TRUE(card("A").completed());

  server.clearRequests();
  await(board()->silentRefresh());
  EXPECT_EQ(boardReads(), 0u);
  EXPECT_FALSE(card("A").completed());
  EXPECT_TRUE(card("B").completed());

  other->release();
  await(std::move(pending));
  waitUntil([&] { return boardReads() == 1u && callsInFlight() == 0; });
  EXPECT_FALSE(card("A").completed());
  EXPECT_FALSE(card("B").completed());  // what the server holds
}

// Without a refused write, a skipped refresh waits for its next tick.
TEST_F(RepairTest, APlainSkippedRefreshDoesNotRunByItself) {
  loaded();
  auto other = hold("PATCH", "/api/cards/B", 200, "{}");
  auto pending = board()->toggleCompleted("B");
  reached(other);
  server.clearRequests();
  await(board()->silentRefresh());
  other->release();
  await(std::move(pending));
  turns();
  EXPECT_EQ(callsInFlight(), 0);
  EXPECT_EQ(boardReads(), 0u);
}

struct RefusedCase {
  const char* name;
  int status;  // the write's answer
  std::function<QCoro::Task<void>(BoardWorkspaceNotifier&)> change;
  std::function<bool(const BoardWorkspace&)> changedOnScreen;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name << " " << c.status; }

class RefusedChangeTest : public RepairTest, public ::testing::WithParamInterface<RefusedCase> {};

// When the repair reload fails too, what was shown before the refused change comes back; the next
// refresh that succeeds shows the server's board.
TEST_P(RefusedChangeTest, AFailedRepairPutsBackWhatWasShownAndTheNextRefreshTheServersBoard) {
  const RefusedCase& c = GetParam();
  const BoardWorkspace before = loaded();
  const ScriptedReply refused = ScriptedReply::json(c.status, R"({"error":"nee"})");
  for (const char* method : {"PATCH", "DELETE", "POST"}) {
    for (const char* path : {"/api/cards/A", "/api/lists/l2", "/api/cards/A/move", "/api/cards/A/labels/x"})
      serve(method, path, refused);
  }
  EXPECT_THROW(await(c.change(*board())), ApiException);
  EXPECT_TRUE(c.changedOnScreen(workspace()));

  serve("GET", "/api/boards/b1/full", ScriptedReply::json(500, "{}"));
  EXPECT_THROW(await(board()->silentRefresh()), ApiException);
  EXPECT_FALSE(c.changedOnScreen(workspace()));
  EXPECT_EQ(workspace().cards().size(), before.cards().size());
  EXPECT_EQ(workspace().lists().size(), before.lists().size());

  // The server's board, although its signature did not change.
  serveBoard(serverBoard());
  await(board()->silentRefresh());
  EXPECT_FALSE(c.changedOnScreen(workspace()));
  EXPECT_EQ(shownIds("l1"), (QStringList{"A", "B"}));
}

const std::vector<RefusedCase> kRefusedChanges = [] {
  std::vector<RefusedCase> cases;
  for (int status : {500, 403, 404}) {
    cases.push_back({"complete", status, [](BoardWorkspaceNotifier& b) { return b.toggleCompleted("A"); },
                     [](const BoardWorkspace& w) { return w.cardsForList("l1").first().completed(); }});
    cases.push_back({"move to another list", status,
                     [](BoardWorkspaceNotifier& b) { return b.moveToList("A", "l2", "b1"); },
                     [](const BoardWorkspace& w) { return w.cardsForList("l2").size() == 2; }});
    cases.push_back({"delete a card", status, [](BoardWorkspaceNotifier& b) { return b.deleteCard("A"); },
                     [](const BoardWorkspace& w) { return !holds(w, "A"); }});
    cases.push_back({"delete a list", status, [](BoardWorkspaceNotifier& b) { return b.deleteList("l2"); },
                     [](const BoardWorkspace& w) { return !holds(w, "C") || w.lists().size() == 1; }});
    cases.push_back({"archive a list", status, [](BoardWorkspaceNotifier& b) { return b.archiveList("l2"); },
                     [](const BoardWorkspace& w) { return w.activeLists().size() == 1; }});
  }
  return cases;
}();

INSTANTIATE_TEST_SUITE_P(Faults, RefusedChangeTest, ::testing::ValuesIn(kRefusedChanges));

// Two quick edits of one card: the second goes out once the first has its answer, so the server
// ends with the last one.
TEST_F(RepairTest, WritesToOneCardGoOutInTheOrderTheyWereMade) {
  loaded();
  auto first = hold("PATCH", "/api/cards/A", 200, "{}");
  auto one = board()->toggleCompleted("A");
  reached(first);
  auto two = board()->toggleCompleted("A");
  EXPECT_FALSE(card("A").completed());
  // Another card does not wait.
  await(board()->toggleCompleted("B"));
  EXPECT_EQ(writes().size(), 2u);

  first->release();
  await(std::move(one));
  await(std::move(two));
  EXPECT_EQ(writes(), (std::vector<std::string>{R"(PATCH /api/cards/A {"completed":true})",
                                                R"(PATCH /api/cards/B {"completed":true})",
                                                R"(PATCH /api/cards/A {"completed":false})"}));
}

// A refused first write does not hold the next one back, and the next one is still sent.
TEST_F(RepairTest, ARefusedWriteLetsTheNextWriteOfTheCardGo) {
  loaded();
  auto first = hold("PATCH", "/api/cards/A", 500, R"({"error":"nee"})");
  auto one = board()->toggleCompleted("A");
  reached(first);
  auto two = board()->toggleCompleted("A");
  first->release();
  EXPECT_THROW(await(std::move(one)), ApiException);
  await(std::move(two));
  EXPECT_EQ(writes().size(), 2u);
}

// A refused undo brings the server's board back.
TEST_F(RepairTest, ARefusedUndoReloadsWhatItChanged) {
  loaded();
  await(board()->toggleCompleted("A"));
  serveBoard(boardJson({listJson("l1", 1), listJson("l2", 2)},
                       {R"({"id":"A","list_id":"l1","title":"Kaart A","position":1.0,"completed":true})",
                        cardJson("B", "l1", 2.0), cardJson("C", "l2", 1.0)},
                       "Werk 2"));
  serve("PATCH", "/api/cards/A", ScriptedReply::json(500, R"({"error":"nee"})"));
  EXPECT_THROW(undoLast(), ApiException);
  EXPECT_TRUE(card("A").completed());
  EXPECT_EQ(workspace().board().name(), "Werk 2");
}

// A board whose first load failed loads again on the next refresh; a failure keeps the failure.
TEST_F(RepairTest, AFailedFirstLoadIsTriedAgainByTheRefresh) {
  serve("GET", "/api/boards/b1/full", ScriptedReply::json(500, "{}"));
  EXPECT_THROW(loaded(), ApiException);
  EXPECT_THROW(await(board()->silentRefresh()), ApiException);
  EXPECT_TRUE(container->read(boardWorkspaceProvider(QStringLiteral("b1"))).isError());

  serveBoard(serverBoard());
  await(board()->silentRefresh());
  EXPECT_EQ(shownIds("l1"), (QStringList{"A", "B"}));
}

}  // namespace
}  // namespace quorvel::test
