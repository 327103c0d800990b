#include "app/screens/join/join_dialog.h"
#include "app/screens/board/board_screen.h"
#include "app/state/boards_notifier.h"
#include "app/widgets/controls/button.h"
#include "tests/screens/boards/boards_fixture.h"
#include "tests/support/request_faults.h"
#include "tests/support/wait_until.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace quorvel {
namespace {

using test::boardJson;
using test::flushDeletes;
using test::hasKey;
using test::waitUntil;

class JoinDialogTest : public test::BoardsScreenTest {
protected:
  // Opens the home and its join dialog; the code field has the focus.
  QLineEdit* openDialog() {
    if (!frame) open();
    waitUntil([&] { return hasKey(frame.get(), QStringLiteral("join-board-tile")); });
    click(QStringLiteral("join-board-tile"));
    auto* field = key(QStringLiteral("join-code"))->findChild<QLineEdit*>();
    EXPECT_TRUE(field->hasFocus());
    return field;
  }
  bool dialogOpen() {
    flushDeletes();
    return hasKey(frame.get(), QStringLiteral("join-dialog"));
  }
  QString errorLine() {
    auto* error = key<QLabel>(QStringLiteral("join-error"));
    return error->isVisibleTo(frame.get()) ? error->text() : QString();
  }
  std::vector<std::string> redeemedCodes() {
    std::vector<std::string> codes;
    for (const auto& r : requestsOf("POST", "/api/invites/redeem"))
      codes.push_back(nlohmann::json::parse(r.body).at("code").get<std::string>());
    return codes;
  }
  // The opened board's page, once its load has answered (so nothing is in flight at the end).
  void waitForBoardPage() {
    waitUntil([&] {
      BoardScreen* board = boardPage();
      return board && (test::byKey(board, QStringLiteral("board-error"))->isVisible() ||
                       test::byKey(board, QStringLiteral("board-row"))->isVisible());
    });
  }
  BoardScreen* boardPage() {
    flushDeletes();
    const auto pages = frame->findChildren<BoardScreen*>(QStringLiteral("board-screen"));
    return pages.isEmpty() ? nullptr : pages.back();
  }
};

// The code is taken out of a pasted link; anything else goes whole, trimmed and in its own case.
TEST_F(JoinDialogTest, ACodeOrALinkRedeemsItsCodeReloadsTheBoardsAndOpensTheJoinedBoard) {
  struct Case {
    QString typed;
    std::string sent;
  };
  const Case cases[] = {
      {"  k7qx2-9mdpa ", "k7qx2-9mdpa"},
      {"https://planner.example.org/app?board=b1&join=K7QX2-9MDPA&from=mail", "K7QX2-9MDPA"},
      {" https://planner.example.org/app?join= ", "https://planner.example.org/app?join="},
  };
  open();
  // The home's own first load must be in before the requests are counted.
  waitUntil([&] { return container.read(boardsProvider).hasValue(); });
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const std::string id = "j" + std::to_string(++n);
    server.clearRequests();
    answer("POST", "/api/invites/redeem", boardJson(id, "Gedeeld " + std::to_string(n), "#5f7ea6", "editor", 2));
    QLineEdit* field = openDialog();
    // As a paste: the whole text at once.
    field->insert(c.typed);
    answer("GET", "/api/boards", "[" + boardJson(id, "Gedeeld " + std::to_string(n), "#5f7ea6", "editor", 2) + "]");
    QTest::keyClick(field, Qt::Key_Return);
    waitForBoardPage();
    EXPECT_EQ(redeemedCodes(), std::vector<std::string>{c.sent});
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(boardPage()->boardId(), QString::fromStdString(id));
    // The list was fetched before the board opened, so the home already shows it.
    EXPECT_EQ(requestsOf("GET", "/api/boards").size(), 1u);
    EXPECT_EQ(container.read(boardsProvider).currentValueOrNone()->last().id(), QString::fromStdString(id));
    frame->navigator().popUntilFirst();
    waitUntil([&] { return boardPage() == nullptr; });
  }
}

TEST_F(JoinDialogTest, AnEmptyCodeAsksForOneWithoutAsking) {
  QLineEdit* field = openDialog();
  // The hint has the shape of the server's codes: five and five, without 0, O, 1 or I.
  const QRegularExpression serverCode(QStringLiteral("^[A-HJ-NP-Z2-9]{5}-[A-HJ-NP-Z2-9]{5}$"));
  EXPECT_TRUE(serverCode.match(field->placeholderText()).hasMatch()) << field->placeholderText().toStdString();
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(errorLine(), QStringLiteral("Vul de code in die je hebt gekregen."));
  QTest::keyClicks(field, QStringLiteral("   "));
  click(QStringLiteral("join-submit"));
  EXPECT_EQ(errorLine(), QStringLiteral("Vul de code in die je hebt gekregen."));
  EXPECT_TRUE(dialogOpen());
  EXPECT_TRUE(requestsOf("POST", "/api/invites/redeem").empty());
}

// Failures keep the dialog and the typed text; the next try clears the error line.
TEST_F(JoinDialogTest, FailuresShowTheirTextAndKeepTheDialogOpen) {
  struct Case {
    const char* what;
    int redeemStatus;
    int boardsStatus;
    QString text;
  };
  const Case cases[] = {
      {"unknown code", 404, 200, "Deze code klopt niet, is verlopen of is al gebruikt."},
      {"rate limit", 429, 200, "Te veel pogingen. Probeer het over een kwartier opnieuw."},
      {"board full", 409, 200, "Dit bord zit vol."},
      {"server fault", 500, 200, "De server gaf een onverwachte fout (500)."},
  };
  QLineEdit* field = openDialog();
  QTest::keyClicks(field, QStringLiteral("ABCDE-12345"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answer("POST", "/api/invites/redeem",
           c.redeemStatus == 200 ? boardJson("j1", "Gedeeld", "#5f7ea6") : R"({"error":"member limit reached"})",
           c.redeemStatus);
    answer("GET", "/api/boards", "[]", c.boardsStatus);
    const std::size_t before = requestsOf("POST", "/api/invites/redeem").size();
    click(QStringLiteral("join-submit"));
    waitUntil([&] { return !errorLine().isEmpty(); });
    EXPECT_EQ(requestsOf("POST", "/api/invites/redeem").size(), before + 1);
    EXPECT_EQ(errorLine(), c.text);
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(field->text(), QStringLiteral("ABCDE-12345"));
    EXPECT_TRUE(field->isEnabled());
    EXPECT_TRUE(key<Button>(QStringLiteral("join-submit"))->isEnabled());
  }
  EXPECT_EQ(boardPage(), nullptr);
}

// The code is used up once redeemed: a failed reload of the list is no failed join.
TEST_F(JoinDialogTest, AJoinThatWorkedOpensTheBoardWhenTheReloadFails) {
  QLineEdit* field = openDialog();
  QTest::keyClicks(field, QStringLiteral("ABCDE-12345"));
  answer("POST", "/api/invites/redeem", boardJson("j1", "Gedeeld", "#5f7ea6"));
  answer("GET", "/api/boards", R"({"error":"unavailable"})", 503);
  click(QStringLiteral("join-submit"));
  waitForBoardPage();
  EXPECT_EQ(boardPage()->boardId(), QStringLiteral("j1"));
  EXPECT_FALSE(dialogOpen());
  EXPECT_EQ(requestsOf("POST", "/api/invites/redeem").size(), 1u);
}

TEST_F(JoinDialogTest, WhileBusyNothingCanBePressedAndASecondEnterSendsNothing) {
  QLineEdit* field = openDialog();
  QTest::keyClicks(field, QStringLiteral("ABCDE-12345"));
  answer("POST", "/api/invites/redeem", R"({"error":"nope"})", 404);
  click(QStringLiteral("join-submit"));
  waitUntil([&] { return !errorLine().isEmpty(); });

  const auto hold = gate();
  answer("POST", "/api/invites/redeem", boardJson("j1", "Gedeeld", "#5f7ea6"), 200, hold);
  answer("GET", "/api/boards", "[" + boardJson("j1", "Gedeeld", "#5f7ea6") + "]");
  QTest::keyClick(field, Qt::Key_Return);
  waitUntil([&] { return hold->reached(); });
  EXPECT_EQ(errorLine(), QString());
  EXPECT_FALSE(field->isEnabled());
  EXPECT_FALSE(key<Button>(QStringLiteral("join-cancel"))->isEnabled());
  EXPECT_TRUE(key<Button>(QStringLiteral("join-submit"))->isBusy());
  QTest::keyClick(field, Qt::Key_Return);
  key(QStringLiteral("join-submit"))->setEnabled(true);  // even a click that slips through
  click(QStringLiteral("join-submit"));
  hold->release();
  waitForBoardPage();
  EXPECT_EQ(requestsOf("POST", "/api/invites/redeem").size(), 2u);
}

TEST_F(JoinDialogTest, CancellingOrClosingWhileTheRequestRunsOpensNothing) {
  openDialog();
  click(QStringLiteral("join-cancel"));
  waitUntil([&] { return !dialogOpen(); });
  EXPECT_TRUE(requestsOf("POST", "/api/invites/redeem").empty());

  QLineEdit* field = openDialog();
  QTest::keyClicks(field, QStringLiteral("ABCDE-12345"));
  const auto hold = gate();
  answer("POST", "/api/invites/redeem", boardJson("j1", "Gedeeld", "#5f7ea6"), 200, hold);
  answer("GET", "/api/boards", "[" + boardJson("j1", "Gedeeld", "#5f7ea6") + "]");
  QTest::keyClick(field, Qt::Key_Return);
  waitUntil([&] { return hold->reached(); });
  frame->navigator().pop();
  waitUntil([&] { return !dialogOpen(); });
  hold->release();
  waitUntil([&] { return requestsOf("GET", "/api/boards").size() >= 2u; });
  waitUntil([&] { return container.read(boardsProvider).currentValueOrNone()->size() == 1; });
  EXPECT_EQ(boardPage(), nullptr);
}

class JoinLostAnswerTest : public test::WithRequestFaults<JoinDialogTest> {};

// A join whose answer was lost reads the boards before it says anything: a board the user was not a
// member of before is the one joined, shown on the home and opened. When there is none, the failure
// stands with the code kept, and the next try looks first: a code the server used meanwhile joins
// without being sent again.
TEST_F(JoinLostAnswerTest, ALostAnswerIsCheckedAgainstTheBoardsBeforeTheOutcomeIsTold) {
  const struct Row {
    const char* name;
    test::RequestFault fault;
    bool joined;
  } rows[] = {
      {"a reset, joined", {"reset", 200, true}, true},
      {"a stall, joined", {"stall", 0}, true},
      {"a reset, not joined", {"reset", 200, true}, false},
      {"a stall, not joined", {"stall", 0}, false},
  };
  const std::string older = boardJson("b0", "Eigen", "#aabbcc");
  answer("GET", "/api/boards", "[" + older + "]");
  open();
  waitUntil([&] { return container.read(boardsProvider).hasValue(); });
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string id = "j" + std::to_string(++n);
    const std::string withJoined = "[" + older + "," + boardJson(id, "Gedeeld", "#5f7ea6") + "]";
    answer("GET", "/api/boards", row.joined ? withJoined : "[" + older + "]");
    server.clearRequests();
    QLineEdit* field = openDialog();
    QTest::keyClicks(field, QString::fromStdString("ABCDE-1234" + std::to_string(n)));
    failNext("POST /api/invites/redeem", row.fault);
    click(QStringLiteral("join-submit"));
    outlast(row.fault);
    if (!row.joined) {
      waitUntil([&] { return !errorLine().isEmpty(); });
      EXPECT_EQ(errorLine(), kNoConnection);
      EXPECT_EQ(field->text(), QString::fromStdString("ABCDE-1234" + std::to_string(n)));
      // The server used the code after all: the next try finds the board and sends nothing.
      answer("POST", "/api/invites/redeem", R"({"error":"used"})", 404);
      answer("GET", "/api/boards", withJoined);
      click(QStringLiteral("join-submit"));
    }
    waitForBoardPage();
    EXPECT_EQ(boardPage()->boardId(), QString::fromStdString(id));
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(requestsOf("POST", "/api/invites/redeem").size(), 1u);
    EXPECT_EQ(container.read(boardsProvider).currentValueOrNone()->last().id(), QString::fromStdString(id));
    frame->navigator().popUntilFirst();
    waitUntil([&] { return boardPage() == nullptr; });
  }
}

}  // namespace
}  // namespace quorvel
