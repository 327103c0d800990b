/*
 * Checks the board record's sorted views and then its holder, which loads a full board, writes
 * changes to the server and refreshes in the background. Tests script the server with serveBoard
 * or serve, wait for the first load with loaded, act through board() and compare the held
 * workspace, the requests and the undo entries. Where timing matters, hold keeps a reply back:
 * reached waits until the server has the request, and release lets the answer go. That order puts
 * a refresh, a write or a discarded holder at an exact point of another request. Workspaces
 * compare by identity, so equality with an earlier one means nothing was replaced.
 */
#include "app/data/reply_records.h"
#include "app/models/api_exception.h"
#include "app/models/json_reply.h"
#include "tests/state/workspace/workspace_fixture.h"

#include <QCoreApplication>

namespace quorvel::test {
namespace {

QuorvelCard makeCard(const QString& id, const QString& listId, double position, bool archived = false) {
  return QuorvelCard({.id = id, .listId = listId, .title = id, .position = position, .archived = archived});
}
BoardList makeList(const QString& id, double position, bool archived = false) {
  return BoardList({.id = id, .boardId = "b1", .name = id, .position = position, .archived = archived});
}
// Keeps the order of the items, so comparing the result checks sorting as well as content.
template <typename T>
QStringList idsOf(const QList<T>& items) {
  QStringList ids;
  for (const T& item : items) ids << item.id();
  return ids;
}

TEST(BoardWorkspaceRecord, ViewsSortStablyAndArchivesKeepTheStoredOrder) {
  const BoardWorkspace workspace({
      .lists = {makeList("z", 2.0), makeList("old2", 0.0, true), makeList("y", 1.0), makeList("x", 1.0),
                makeList("old1", 9.0, true)},
      .cards = {makeCard("c", "l1", 3.0), makeCard("e", "l1", 2.0), makeCard("gone", "l1", 0.0, true),
                makeCard("d", "l1", 2.0), makeCard("other", "l2", 1.0), makeCard("f", "l1", -0.0),
                makeCard("g", "l1", 0.0)},
      .signature = 7,
  });
  // y and x share position 1.0 and y is stored first, so it leads; z at 2.0 comes last. Sorting
  // ties by id would put x in front.
  EXPECT_EQ(idsOf(workspace.activeLists()), (QStringList{"y", "x", "z"}));
  EXPECT_EQ(idsOf(workspace.archivedLists()), (QStringList{"old2", "old1"}));
  // Equal positions keep the stored order; -0.0 goes before 0.0.
  EXPECT_EQ(idsOf(workspace.cardsForList("l1")), (QStringList{"f", "g", "e", "d", "c"}));
  EXPECT_EQ(idsOf(workspace.archivedCards()), QStringList{"gone"});

  // An empty list counts as a given value and clears the cards, while fields left out are kept.
  // The signature stays 7 too: it is carried along, not computed again from the new cards.
  const BoardWorkspace changed = workspace.copyWith({.cards = QList<QuorvelCard>{}});
  EXPECT_TRUE(changed.cardsForList("l1").isEmpty());
  EXPECT_EQ(changed.lists().size(), 5);
  EXPECT_EQ(changed.signature(), 7u);
  // Identity, not value: a copy of the same workspace is the same, a copy with changes is not.
  const BoardWorkspace same = workspace;
  EXPECT_TRUE(same == workspace);
  // Even a copy that changes no field is a new workspace.
  EXPECT_FALSE(workspace.copyWith({}) == workspace);
}

class WorkspaceTest : public WorkspaceFixture {
protected:
  // The standard board is named Werk and has one list with A at 1.0 and B at 2.0. It is scripted
  // here, before a test can start the load.
  WorkspaceTest() { serveBoard(boardJson({listJson("l1", 1)}, {cardJson("A", "l1", 1.0), cardJson("B", "l1", 2.0)})); }
  // Differs from the standard board in its name alone, so the name tells whether a fetched reply
  // was applied.
  void serveChangedBoard() {
    serveBoard(boardJson({listJson("l1", 1)}, {cardJson("A", "l1", 1.0), cardJson("B", "l1", 2.0)}, "Werk 2"));
  }
};

TEST_F(WorkspaceTest, LoadsTheFullBoard) {
  const BoardWorkspace workspace = loaded();
  EXPECT_EQ(workspace.board().name(), "Werk");
  EXPECT_EQ(idsOf(workspace.cardsForList("l1")), (QStringList{"A", "B"}));
  // One request brings the board together with its lists and cards.
  EXPECT_EQ(requestLines(), std::vector<std::string>{"GET /api/boards/b1/full"});
}

TEST_F(WorkspaceTest, AFailedLoadIsRaisedByEveryOperation) {
  serve("GET", "/api/boards/b1/full", ScriptedReply::json(500, R"({"error":"stuk"})"));
  EXPECT_THROW(loaded(), ApiException);
  // The write is not sent: the operation raises the load's failure, and the request list below
  // still holds just the one GET.
  EXPECT_THROW(await(board()->moveCard("A", "l1", 0)), ApiException);
  EXPECT_THROW(await(board()->addList("Nieuw")), ApiException);
  EXPECT_EQ(requestLines(), std::vector<std::string>{"GET /api/boards/b1/full"});
  // A refresh loads it again.
  EXPECT_THROW(await(board()->silentRefresh()), ApiException);
  EXPECT_EQ(requestLines(), (std::vector<std::string>{"GET /api/boards/b1/full", "GET /api/boards/b1/full"}));
}

TEST_F(WorkspaceTest, OperationsDuringTheFirstLoadDoNothing) {
  auto gate = hold("GET", "/api/boards/b1/full", 200, boardJson({listJson("l1", 1)}, {cardJson("A", "l1", 1.0)}));
  // Asking for the holder starts the load; reached then makes sure the request is at the server
  // before the operations begin.
  board();
  reached(gate);
  // These calls have to finish while the load is still held back. If one waited for the load, the
  // test would hang here, as the gate opens further down.
  await(board()->moveCard("A", "l1", 0));
  await(board()->addCard("l1", "Nieuw"));
  await(board()->toggleCompleted("A"));
  await(board()->archiveCard("A"));
  await(board()->archiveList("l1"));
  // The refresh does not send a second fetch next to the running first load.
  await(board()->silentRefresh());
  board()->bumpChecklistCounts("A", 3, 1);
  gate->release();
  loaded();
  EXPECT_EQ(requestLines(), std::vector<std::string>{"GET /api/boards/b1/full"});
  EXPECT_TRUE(undoEntries().isEmpty());
}

TEST_F(WorkspaceTest, RefreshAppliesAChangedBoardAndReloadsTheDateViews) {
  loaded();
  // The views must exist before the refresh, or there would be nothing to reload or discard. Their
  // own requests are cleared below.
  makeDateViews();
  serveChangedBoard();
  server.clearRequests();
  await(board()->silentRefresh());
  EXPECT_EQ(workspace().board().name(), "Werk 2");
  // The upcoming cards fetch again in the background, the calendar cards are discarded and the
  // day agendas stay.
  waitUntil([&] { return server.requestCount() == 2; });
  EXPECT_EQ(requestLines(), (std::vector<std::string>{"GET /api/boards/b1/full", "GET /api/cards/upcoming"}));
  // In order: upcoming cards, calendar cards, day agendas.
  EXPECT_EQ(discarded(), (std::vector<bool>{false, true, false}));
}

TEST_F(WorkspaceTest, RefreshWithTheSameSignatureChangesNothing) {
  const BoardWorkspace before = loaded();
  makeDateViews();
  int notified = 0;
  const Subscription watching = container->listen(boardWorkspaceProvider("b1"), [&](const auto&) { ++notified; });
  server.clearRequests();
  await(board()->silentRefresh());
  // Lets queued events run first, so that a late notification would still be counted before the
  // zero is checked.
  QCoreApplication::processEvents();
  EXPECT_TRUE(workspace() == before);
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(requestLines(), std::vector<std::string>{"GET /api/boards/b1/full"});
  EXPECT_EQ(discarded(), (std::vector<bool>{false, false, false}));
}

TEST_F(WorkspaceTest, ARefreshWithTheSameBytesReadsNothingAndOneChangedByteReplaces) {
  const BoardWorkspace before = loaded();
  int notified = 0;
  const Subscription watching = container->listen(boardWorkspaceProvider("b1"), [&](const auto&) { ++notified; });
  server.clearRequests();
  // A running total of the replies parsed, so tests compare differences. The refresh below still
  // fetches, but a reply with the same bytes as the last one is not parsed.
  const std::uint64_t readBefore = repliesRead();
  await(board()->silentRefresh());
  QCoreApplication::processEvents();
  EXPECT_EQ(repliesRead(), readBefore);
  EXPECT_EQ(notified, 0);
  EXPECT_TRUE(workspace() == before);
  EXPECT_EQ(requestLines(), std::vector<std::string>{"GET /api/boards/b1/full"});

  std::string reply = boardJson({listJson("l1", 1)}, {cardJson("A", "l1", 1.0), cardJson("B", "l1", 2.0)});
  // Offset 6 in "Kaart B" is the letter B, so the title becomes "Kaart C". The id stays B and the
  // length stays the same, which leaves the content as the only difference.
  reply[reply.find("Kaart B") + 6] = 'C';
  serveBoard(reply);
  await(board()->silentRefresh());
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(card("B").title(), "Kaart C");
  EXPECT_NE(workspace().signature(), before.signature());
  // The upcoming cards, which a changed board reloads, read their own replies.
  const std::shared_ptr<ApiClient> api = container->read(apiClientProvider);
  // Without this wait a late parse of the upcoming cards could raise the total after it is noted
  // below.
  waitUntil([&] { return api->pendingCalls() == 0; });
  const std::uint64_t readAfter = repliesRead();
  // The changed reply is now the one compared with, so fetching it again is not parsed either.
  await(board()->silentRefresh());
  EXPECT_EQ(repliesRead(), readAfter);
  EXPECT_EQ(notified, 1);
}

TEST_F(WorkspaceTest, ABigBoardIsReadOnAWorkerAndAppliedAsASmallOne) {
  std::vector<std::string> cards;
  for (int i = 0; i < 3500; ++i) cards.push_back(cardJson("k" + std::to_string(i), "l1", i));
  const std::string reply = boardJson({listJson("l1", 1)}, cards);
  // Guards the setup: below this size the reply would not go to the worker and the counts further
  // down would test nothing.
  ASSERT_GE(qsizetype(reply.size()), kWorkerReplyBytes);
  serveBoard(reply);
  // Also a running total; one is added for the load and one for the changed reply, and none for
  // the repeated one.
  const std::uint64_t onWorker = repliesReadOnWorker();
  EXPECT_EQ(loaded().cards().size(), 3500);
  EXPECT_EQ(repliesReadOnWorker(), onWorker + 1);
  int notified = 0;
  const Subscription watching = container->listen(boardWorkspaceProvider("b1"), [&](const auto&) { ++notified; });

  std::string changed = reply;
  // Offset 10 in "Kaart k3499" is the last 9, which turns the title into "Kaart k3498" while the
  // id stays k3499.
  changed[changed.find("Kaart k3499") + 10] = '8';
  serveBoard(changed);
  await(board()->silentRefresh());
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(card("k3499").title(), "Kaart k3498");
  EXPECT_EQ(repliesReadOnWorker(), onWorker + 2);
  const std::shared_ptr<ApiClient> api = container->read(apiClientProvider);
  waitUntil([&] { return api->pendingCalls() == 0; });
  await(board()->silentRefresh());
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(repliesReadOnWorker(), onWorker + 2);
}

TEST_F(WorkspaceTest, RefreshIsSkippedWhileAWriteIsInFlight) {
  loaded();
  serveChangedBoard();
  auto gate = hold("PATCH", "/api/cards/A");
  auto move = board()->moveCard("A", "l1", 2);
  // The write has to be at the server before the refresh starts; the requests are cleared after
  // that so the PATCH is not counted.
  reached(gate);
  server.clearRequests();
  await(board()->silentRefresh());
  // The refresh gives up before fetching, so no GET goes out although a changed board is waiting.
  EXPECT_TRUE(server.requests().empty());
  gate->release();
  await(std::move(move));
  EXPECT_EQ(workspace().board().name(), "Werk");
}

// A write that starts while the fetch runs, or a local change made meanwhile (also one whose
// request has ended by the time the fetch returns), voids what the fetch brought.
TEST_F(WorkspaceTest, RefreshDropsItsResultAfterAnOverlappingWriteOrEdit) {
  loaded();
  serveChangedBoard();
  // This holds back one fetch. Later ones get the changed board scripted above, so each reply in
  // this test carries the new name and the old name means it was dropped.
  auto fetch = hold("GET", "/api/boards/b1/full", 200,
                    boardJson({listJson("l1", 1)}, {cardJson("A", "l1", 1.0), cardJson("B", "l1", 2.0)}, "Werk 2"));

  auto refresh = board()->silentRefresh();
  reached(fetch);
  // The move starts and ends while the fetch is held. No write is in flight when the fetch
  // returns, yet its result is still dropped, since it may predate the move.
  await(board()->moveCard("B", "l1", 0));
  fetch->release();
  await(std::move(refresh));
  EXPECT_EQ(workspace().board().name(), "Werk");
  // The local move survives: 0.0 puts B ahead of A at 1.0.
  EXPECT_EQ(card("B").position(), 0.0);

  auto writing = hold("PATCH", "/api/cards/A");
  // The other overlap: the refresh is started first, and the write is still running when it
  // finishes.
  auto again = board()->silentRefresh();
  auto move = board()->moveCard("A", "l1", 2);
  reached(writing);
  await(std::move(again));
  EXPECT_EQ(workspace().board().name(), "Werk");
  writing->release();
  await(std::move(move));

  // With nothing overlapping, the same fetch is applied.
  await(board()->silentRefresh());
  EXPECT_EQ(workspace().board().name(), "Werk 2");
}

TEST_F(WorkspaceTest, AFailedRefreshRaisesAndChangesNothing) {
  const BoardWorkspace before = loaded();
  serve("GET", "/api/boards/b1/full", ScriptedReply::json(503, "{}"));
  EXPECT_THROW(await(board()->silentRefresh()), ApiException);
  // A board that has loaded stays in place when a later refresh fails; the error goes to the
  // caller alone.
  EXPECT_TRUE(workspace() == before);
}

TEST_F(WorkspaceTest, ChecklistCountsChangeLocallyOnly) {
  const BoardWorkspace before = loaded();
  server.clearRequests();
  // The total comes first, then the number done; the other fields of the card are kept.
  board()->bumpChecklistCounts("A", 5, 2);
  EXPECT_EQ(card("A").checklistTotal(), 5);
  EXPECT_EQ(card("A").checklistDone(), 2);
  EXPECT_EQ(card("A").title(), before.cards().first().title());
  // An unknown card id is ignored: nothing is added and nothing raised.
  board()->bumpChecklistCounts("nope", 1, 1);
  EXPECT_EQ(workspace().cards().size(), 2);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(undoEntries().isEmpty());
}

// A sign-in change or a move to this board discards the holder while its request runs: the old
// holder writes nowhere, pushes nothing, and the new one loads what the server has.
TEST_F(WorkspaceTest, AHolderDiscardedMidRequestStopsQuietly) {
  loaded();
  auto gate = hold("PATCH", "/api/cards/A");
  auto move = board()->moveCard("A", "l1", 2);
  reached(gate);
  // Without an id this discards the holders of all boards, not just this one.
  container->invalidate(boardWorkspaceProvider);
  // The new holder is loaded before the old request ends, so a late write by the old one would
  // show in the checks below.
  const BoardWorkspace fresh = loaded();
  gate->release();
  EXPECT_NO_THROW(await(std::move(move)));
  EXPECT_TRUE(undoEntries().isEmpty());
  EXPECT_TRUE(workspace() == fresh);
  // The server's board still has A at 1.0; the old holder's move does not reach the new one.
  EXPECT_EQ(card("A").position(), 1.0);
}

TEST_F(WorkspaceTest, AnUndoEntryRunsOnTheHolderOfItsMoment) {
  loaded();
  await(board()->moveCard("A", "l1", 2));
  container->invalidate(boardWorkspaceProvider("b1"));
  // The new holder starts with A at 3.0, so a result of 1.0 can come only from the undo.
  serveBoard(boardJson({listJson("l1", 1)}, {cardJson("A", "l1", 3.0), cardJson("B", "l1", 2.0)}));
  loaded();
  undoLast();
  EXPECT_EQ(card("A").position(), 1.0);
  // The entry remembers the list and position from before the move and sends them through the
  // holder that is current when it runs.
  EXPECT_EQ(writes().back(), R"(PATCH /api/cards/A {"position":1.0,"listId":"l1"})");
}

// Another board moved a card into this one, so its holder went: the undo waits for the board to
// load again and then puts the card back, or fails with the load.
TEST_F(WorkspaceTest, AnUndoOnADiscardedBoardWaitsForItsLoad) {
  loaded();
  // The first round ends with A restored on a loaded board, which is what the second round needs
  // to archive it again.
  for (const bool loads : {true, false}) {
    SCOPED_TRACE(loads);
    await(board()->archiveCard("A"));
    container->invalidate(boardWorkspaceProvider("b1"));
    if (loads) {
      // The board comes back with A archived, so the undo has something to reverse.
      serveBoard(boardJson({listJson("l1", 1)}, {cardJson("A", "l1", 1.0, R"(,"archived":true)")}));
    } else {
      serve("GET", "/api/boards/b1/full", ScriptedReply::json(500, R"({"error":"stuk"})"));
    }
    server.clearRequests();
    if (loads) {
      undoLast();
      EXPECT_FALSE(card("A").archived());
      // The load goes first and the write follows; sent the other way round, the undo would act on
      // a board not yet held.
      EXPECT_EQ(requestLines(), (std::vector<std::string>{"GET /api/boards/b1/full", "PATCH /api/cards/A"}));
    } else {
      EXPECT_THROW(undoLast(), ApiException);
      // With the load failed, the restoring PATCH is not sent.
      EXPECT_EQ(requestLines(), std::vector<std::string>{"GET /api/boards/b1/full"});
    }
    // The entry is used up in both rounds, also when its undo failed.
    EXPECT_TRUE(undoEntries().isEmpty());
  }
}

TEST_F(WorkspaceTest, AContainerEndingMidRequestEndsTheOperationQuietly) {
  loaded();
  auto gate = hold("PATCH", "/api/cards/A");
  auto move = board()->moveCard("A", "l1", 2);
  reached(gate);
  // Destroys the providers while the PATCH is held, so the operation resumes with its container
  // gone and must end without raising.
  container.reset();
  gate->release();
  EXPECT_NO_THROW(await(std::move(move)));
}

}  // namespace
}  // namespace quorvel::test
