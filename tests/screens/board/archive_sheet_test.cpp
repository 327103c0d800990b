/*
 * Tests the archive sheet from the user's side: what it lists, what an owner or a viewer can do,
 * and how it recovers from a refused edit or a failed load. Each test passes a board to open,
 * clicks by object name, and then compares the rows with the requests recorded by the server.
 * Edits show before the server answers, so several tests hold a reply or wait for a request before
 * they check. Tests that loop over boards invalidate the workspace and drop the frame between
 * rounds.
 */
#include "tests/screens/board/archive_fixture.h"

#include "app/widgets/controls/button.h"

namespace quorvel {
namespace {

using test::archiveBoard;
using test::archiveCard;
using test::archiveList;
using test::fullArchive;

class ArchiveSheetTest : public test::ArchiveSheetFixture {};

TEST_F(ArchiveSheetTest, ABoardWithNothingArchivedShowsTheHeadingAndTheEmptyTextOnly) {
  open(archiveBoard({archiveList("l1", 0, false)}, {archiveCard("c1", "l1", 0, false)}));
  EXPECT_EQ(text(QStringLiteral("sheet-title")), QStringLiteral("Archief"));
  EXPECT_TRUE(shown(QStringLiteral("sheet-title")));
  EXPECT_TRUE(shown(QStringLiteral("archive-empty")));
  EXPECT_EQ(text(QStringLiteral("archive-empty")), QStringLiteral("Nog niets gearchiveerd."));
  // With nothing archived the whole sections are hidden, not merely left without rows.
  EXPECT_FALSE(shown(QStringLiteral("archive-lists")));
  EXPECT_FALSE(shown(QStringLiteral("archive-cards")));
  EXPECT_FALSE(shown(QStringLiteral("archive-loading")));
  EXPECT_FALSE(shown(QStringLiteral("archive-error")));
}

TEST_F(ArchiveSheetTest, ArchivedListsAndCardsStandUnderTheirHeadingsInStoredOrder) {
  const struct {
    const char* name;
    std::string board;
    QStringList lists;
    QStringList cards;
  } cases[] = {
      {"both", fullArchive(), {"Lijst l9", "Lijst l8"}, {"Kaart c3", "Kaart c4"}},
      {"cards only",
       archiveBoard({archiveList("l1", 0, false)},
                    {archiveCard("c2", "l1", 1, true), archiveCard("c1", "l1", 0, true)}),
       {},
       {"Kaart c2", "Kaart c1"}},
      {"lists only", archiveBoard({archiveList("l2", 0, true)}, {archiveCard("c1", "l2", 0, false)}), {"Lijst l2"}, {}},
  };
  // In "cards only", c2 has position 1 and c1 position 0, yet c2 is expected first: the order is
  // that of the reply, not of the positions. In "lists only", c1 lies in an archived list but is
  // not archived, so no card row is expected.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The container outlives each round. Without this, open would find the previous case's board
    // still loaded and show that.
    container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
    open(c.board);
    EXPECT_EQ(shown(QStringLiteral("archive-lists-heading")), !c.lists.isEmpty());
    EXPECT_EQ(shown(QStringLiteral("archive-cards-heading")), !c.cards.isEmpty());
    if (!c.lists.isEmpty()) EXPECT_EQ(text(QStringLiteral("archive-lists-heading")), QStringLiteral("Lijsten"));
    if (!c.cards.isEmpty()) EXPECT_EQ(text(QStringLiteral("archive-cards-heading")), QStringLiteral("Kaarten"));
    EXPECT_EQ(rows(QStringLiteral("list")), c.lists);
    EXPECT_EQ(rows(QStringLiteral("card")), c.cards);
    EXPECT_FALSE(shown(QStringLiteral("archive-empty")));
    // Only a board with both kinds can show that lists stand above cards.
    if (!c.lists.isEmpty() && !c.cards.isEmpty())
      EXPECT_LT(key(QStringLiteral("archive-lists"))->y(), key(QStringLiteral("archive-cards"))->y());
    // Closes this round's sheet before the next one invalidates the workspace it shows.
    frame.reset();
  }
}

TEST_F(ArchiveSheetTest, AChangeOfTheBoardMadeElsewhereShowsInTheOpenSheet) {
  open(archiveBoard({archiveList("l1", 0, false)}, {archiveCard("c1", "l1", 0, false)}));
  ASSERT_TRUE(shown(QStringLiteral("archive-empty")));
  // Someone else archived the card; the board's background refresh brings it.
  answer("GET", "/api/boards/b1/full", archiveBoard({archiveList("l1", 0, false)}, {archiveCard("c1", "l1", 0, true)}));
  // The new reply is scripted after open, so only this refresh can bring it. The sheet is not
  // opened again: its rows have to follow the workspace.
  test::await(container.notifier(boardWorkspaceProvider(QStringLiteral("b1")))->silentRefresh());
  EXPECT_EQ(rows(QStringLiteral("card")), QStringList{"Kaart c1"});
  EXPECT_FALSE(shown(QStringLiteral("archive-empty")));
  EXPECT_TRUE(shown(QStringLiteral("archive-card-restore-c1")));
}

TEST_F(ArchiveSheetTest, AViewerSeesEveryNameButNoActionAndSendsNothing) {
  open(fullArchive("viewer"));
  EXPECT_EQ(rows(QStringLiteral("list")), (QStringList{"Lijst l9", "Lijst l8"}));
  EXPECT_EQ(rows(QStringLiteral("card")), (QStringList{"Kaart c3", "Kaart c4"}));
  // The buttons exist for a viewer but are hidden, which is why they can still be looked up and
  // clicked below.
  for (const QString& row : {QStringLiteral("list-restore-l9"), QStringLiteral("list-delete-l9"),
                             QStringLiteral("card-restore-c3"), QStringLiteral("card-delete-c4")}) {
    SCOPED_TRACE(row.toStdString());
    EXPECT_FALSE(shown(QStringLiteral("archive-") + row));
  }
  // Not even a click that reaches the hidden button writes.
  key<QAbstractButton>(QStringLiteral("archive-card-restore-c3"))->click();
  // For an owner this button opens the confirmation, so the check below covers the dialog as well
  // as the write.
  key<QAbstractButton>(QStringLiteral("archive-card-delete-c3"))->click();
  // Gives a write that was wrongly sent the time to be recorded. Without the wait, the empty list
  // could just mean too early.
  waitForIdle();
  EXPECT_FALSE(topIs(QStringLiteral("confirm-dialog")));
  EXPECT_TRUE(writes().empty());
}

TEST_F(ArchiveSheetTest, HerstellenTakesTheRowAwayAtOnceAndTellsTheServer) {
  open(fullArchive());
  EXPECT_TRUE(shown(QStringLiteral("archive-list-restore-l9")));
  EXPECT_EQ(key<Button>(QStringLiteral("archive-list-restore-l9"))->text(), QStringLiteral("Herstellen"));
  // Holding the reply is what shows that the row goes on the click and not on the answer.
  auto listGate = hold("PATCH", "/api/lists/l9");
  click(QStringLiteral("archive-list-restore-l9"));
  // Gone before the server answered.
  EXPECT_EQ(rows(QStringLiteral("list")), QStringList{"Lijst l8"});
  test::waitUntil([&] { return listGate->reached(); });
  listGate->release();

  click(QStringLiteral("archive-card-restore-c3"));
  EXPECT_EQ(rows(QStringLiteral("card")), QStringList{"Kaart c4"});
  // The list's request had reached the server before the card was clicked, so the order of the two
  // writes is fixed.
  test::waitUntil([&] { return writes().size() == 2; });
  EXPECT_EQ(writes(), (std::vector<std::string>{R"(PATCH /api/lists/l9 {"archived":false})",
                                                R"(PATCH /api/cards/c3 {"archived":false})"}));
  // The message label may not exist at all. shown is tested first, so that text is not asked for a
  // missing label.
  EXPECT_FALSE(shown(QStringLiteral("message-text")) && text(QStringLiteral("message-text")) == "Dat is niet gelukt.");
}

TEST_F(ArchiveSheetTest, DeletingAsksFirstAndOnlyVerwijderenDeletes) {
  open(fullArchive());
  for (const bool dismiss : {false, true}) {
    SCOPED_TRACE(dismiss ? "tap outside" : "Annuleren");
    click(QStringLiteral("archive-card-delete-c3"));
    ASSERT_TRUE(topIs(QStringLiteral("confirm-dialog")));
    EXPECT_EQ(text(QStringLiteral("confirm-title")), QStringLiteral("Definitief verwijderen?"));
    EXPECT_EQ(text(QStringLiteral("confirm-body")), QStringLiteral("'Kaart c3' kan daarna niet meer worden hersteld."));
    EXPECT_EQ(key<Button>(QStringLiteral("confirm-ok"))->text(), QStringLiteral("Verwijderen"));
    if (dismiss) {
      auto* barrier = frame->navigator().top()->findChild<QWidget*>(QStringLiteral("route-barrier"));
      ASSERT_NE(barrier, nullptr);
      // A point near the corner of the barrier, away from the dialog, so that the tap counts as
      // outside.
      QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    } else {
      click(QStringLiteral("confirm-cancel"));
    }
    test::waitUntil([&] { return !topIs(QStringLiteral("confirm-dialog")); });
    // Clears away the closed dialog, so the next round does not find its widgets under the same
    // names.
    test::flushDeletes();
    EXPECT_EQ(rows(QStringLiteral("card")), (QStringList{"Kaart c3", "Kaart c4"}));
  }
  // Checked after both rounds: neither way of declining may have sent a write.
  EXPECT_TRUE(writes().empty());

  click(QStringLiteral("archive-card-delete-c3"));
  ASSERT_TRUE(topIs(QStringLiteral("confirm-dialog")));
  click(QStringLiteral("confirm-ok"));
  // c4 has to stay, which shows that the delete took the one card and not the section.
  test::waitUntil([&] { return rows(QStringLiteral("card")) == QStringList{"Kaart c4"}; });
  // The sheet stays open.
  EXPECT_TRUE(topIs(QStringLiteral("archive-sheet")));
  test::waitUntil([&] { return writes().size() == 1; });
  EXPECT_EQ(writes(), std::vector<std::string>{"DELETE /api/cards/c3"});
}

TEST_F(ArchiveSheetTest, DeletingAListForGoodTakesItsCardsAlongAndTheLastRowLeavesTheEmptyText) {
  open(archiveBoard(
      {archiveList("l1", 0, false), archiveList("l9", 1, true)},
      {archiveCard("c1", "l1", 0, false), archiveCard("c4", "l9", 0, true), archiveCard("c5", "l9", 1, false)}));
  click(QStringLiteral("archive-list-delete-l9"));
  click(QStringLiteral("confirm-ok"));
  test::waitUntil([&] { return shown(QStringLiteral("archive-empty")); });
  EXPECT_EQ(rows(QStringLiteral("list")), QStringList());
  EXPECT_EQ(rows(QStringLiteral("card")), QStringList());
  // Read from the workspace, because the sheet never shows c5, an active card in the deleted list.
  // Only there can its removal be seen.
  QStringList left;
  for (const QuorvelCard& card : container.read(boardWorkspaceProvider(QStringLiteral("b1"))).currentValue()->cards())
    left << card.id();
  EXPECT_EQ(left, QStringList{"c1"});
  test::waitUntil([&] { return writes().size() == 1; });
  // One request for the list is enough: c4 and c5 get no delete of their own.
  EXPECT_EQ(writes(), std::vector<std::string>{"DELETE /api/lists/l9"});
}

TEST_F(ArchiveSheetTest, ARefusedEditIsNotLeftAsDoneTheBoardComesBackFromTheServer) {
  const struct {
    const char* name;
    std::string method;
    std::string path;
    const char* button;
    bool confirm;
    const char* kind;
    QStringList rowsAfter;
  } cases[] = {
      {"restore a list", "PATCH", "/api/lists/l9", "archive-list-restore-l9", false, "list", {"Lijst l9", "Lijst l8"}},
      {"restore a card", "PATCH", "/api/cards/c3", "archive-card-restore-c3", false, "card", {"Kaart c3", "Kaart c4"}},
      {"delete a card", "DELETE", "/api/cards/c4", "archive-card-delete-c4", true, "card", {"Kaart c3", "Kaart c4"}},
      {"delete a list", "DELETE", "/api/lists/l8", "archive-list-delete-l8", true, "list", {"Lijst l9", "Lijst l8"}},
  };
  // rowsAfter equals what fullArchive shows at the start, since a refused edit must end where it
  // began.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
    // Sets the count of board loads back to zero, so the 2 awaited below means this round's first
    // load and one reload.
    server.clearRequests();
    answer(c.method, c.path, R"({"error":"nee"})", 500);
    open(fullArchive());
    click(QString::fromUtf8(c.button));
    if (c.confirm) click(QStringLiteral("confirm-ok"));
    // Waited for before the rows: these also match before the edit takes effect, so comparing them
    // first could pass without any reload.
    test::waitUntil([&] { return boardLoads() == 2; });
    test::waitUntil([&] { return rows(QString::fromUtf8(c.kind)) == c.rowsAfter; });
    test::waitUntil([&] { return shown(QStringLiteral("message-text")); });
    EXPECT_EQ(text(QStringLiteral("message-text")), QStringLiteral("Dat is niet gelukt."));
    answer(c.method, c.path, "");
    frame.reset();
  }
}

// The heading "Archief" heads the list only: neither the spinner nor the failure stands under it.
TEST_F(ArchiveSheetTest, WhileTheBoardLoadsASpinnerAndAFailedLoadShowsItsFailure) {
  // Queued before open, so that the sheet's own load is the request that waits. It then fails with
  // 500, although open scripts a good board for the same path.
  auto gate = hold("GET", "/api/boards/b1/full", 500, R"({"error":"kapot"})");
  // false skips the wait for the board in open, which could not end while the gate is closed.
  open(fullArchive(), false);
  EXPECT_TRUE(shown(QStringLiteral("archive-loading")));
  EXPECT_FALSE(shown(QStringLiteral("archive-empty")));
  EXPECT_FALSE(shown(QStringLiteral("sheet-title")));
  // The close button is not even created while loading, so this looks for the widget itself and
  // not for its visibility.
  EXPECT_EQ(frame->findChild<QWidget*>(QStringLiteral("sheet-close")), nullptr);
  test::waitUntil([&] { return gate->reached(); });
  gate->release();
  test::waitUntil([&] { return shown(QStringLiteral("archive-error")); });
  EXPECT_FALSE(shown(QStringLiteral("archive-loading")));
  // Checks only that some text is shown, so the wording of the failure can change without breaking
  // this test.
  EXPECT_FALSE(text(QStringLiteral("archive-error")).isEmpty());
  EXPECT_FALSE(shown(QStringLiteral("sheet-title")));
  EXPECT_TRUE(topIs(QStringLiteral("archive-sheet")));
}

}  // namespace
}  // namespace quorvel
