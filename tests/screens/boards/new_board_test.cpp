/*
 * Follows a new board from the dialog to the server and back to the home. The board is posted
 * first, then the lists of its template one request at a time, and the home stays the current
 * route and gains a tile. A refused board brings the dialog back with its input, whereas a refused
 * list ends the run and leaves what was already made. The tests script the replies, fill in the
 * dialog and read the recorded requests to see what was sent and in which order.
 */
#include "tests/screens/boards/boards_fixture.h"

#include "app/state/boards_notifier.h"

#include <QLineEdit>

#include <nlohmann/json.hpp>

namespace quorvel {
namespace {

using test::boardJson;
using test::RecordedRequest;
using test::ReplyGate;
using test::ScriptedReply;

class NewBoard : public test::BoardsScreenTest {
protected:
  // Returns the line edit inside the name field, which must have the focus as soon as the dialog
  // is open. An earlier dialog has to be closed and flushed first, or the lookup could find its
  // field instead.
  QLineEdit* openDialog() {
    click(QStringLiteral("new-board-tile"));
    auto* name = key(QStringLiteral("new-board-name"))->findChild<QLineEdit*>();
    EXPECT_TRUE(name->hasFocus());
    return name;
  }
  static nlohmann::json body(const RecordedRequest& request) { return nlohmann::json::parse(request.body); }
  std::size_t listRequests(const std::string& board = "b9") {
    return requestsOf("POST", "/api/boards/" + board + "/lists").size();
  }
};

// Each list request waits for its reply before the next one goes out.
TEST_F(NewBoard, EachTemplateCreatesTheBoardThenItsListsOneAfterTheOtherInOrder) {
  struct Case {
    int templateIndex;
    ThemeMode theme;
    int colorIndex;  // -1: the dialog's default
    const char* color;
    QStringList lists;
  };
  const QStringList week{"Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrijdag", "Zaterdag", "Zondag"};
  const QStringList project{"Backlog", "In uitvoering", "Review", "Klaar"};
  // The default colour depends on the theme, #e0643c in light and #e87d57 in dark, while a chosen
  // one is sent as picked. The templates give 0, 7 and 4 lists.
  for (const Case& c : {Case{0, ThemeMode::light, -1, "#e0643c", {}}, Case{1, ThemeMode::dark, -1, "#e87d57", week},
                        Case{2, ThemeMode::light, 3, "#5f7ea6", project}}) {
    SCOPED_TRACE(c.templateIndex);
    // The server's record runs on over the passes. Once it is cleared, front() and the counts
    // below speak of this pass alone.
    server.clearRequests();
    const std::string id = "n" + std::to_string(c.templateIndex);
    const std::string path = "/api/boards/" + id + "/lists";
    answer("POST", "/api/boards", boardJson(id, "Plan", c.color));
    std::vector<std::shared_ptr<ReplyGate>> gates;
    // Each list gets a reply and a gate of its own, used in the order given, so request i waits at
    // gates[i] until the test lets it go.
    for (int i = 0; i < c.lists.size(); ++i) {
      gates.push_back(gate());
      ScriptedReply reply = ScriptedReply::json(
          200, R"({"id":"l)" + std::to_string(i) + R"(","board_id":")" + id + R"(","name":"x","position":0})");
      reply.gate = gates.back();
      server.on("POST", path, reply);
    }
    // The first pass opens the frame and the later ones keep it, so the theme is switched
    // separately.
    if (!frame) open(c.theme);
    theme.setThemeMode(c.theme);

    QTest::keyClicks(openDialog(), QStringLiteral("  Plan  "));
    if (c.colorIndex >= 0) click(QStringLiteral("board-color-%1").arg(c.colorIndex));
    click(QStringLiteral("template-chip-%1").arg(c.templateIndex));
    click(QStringLiteral("new-board-create"));

    test::waitUntil([&] { return !requestsOf("POST", "/api/boards").empty(); });
    const auto created = body(requestsOf("POST", "/api/boards").front());
    EXPECT_EQ(created, nlohmann::json::parse(R"({"name":"Plan","color":")" + std::string(c.color) + R"("})"));
    for (int i = 0; i < c.lists.size(); ++i) {
      const std::shared_ptr<ReplyGate> held = gates[i];
      test::waitUntil([&] { return held->reached(); });
      // The request is held at its gate. A next one that didn't wait for this reply would show
      // itself by the time all is idle, so a count of i + 1 proves the order.
      waitForIdle();
      ASSERT_EQ(listRequests(id), std::size_t(i + 1));
      const auto list = body(requestsOf("POST", path)[i]);
      EXPECT_EQ(list["name"], c.lists[i].toStdString());
      // The position has to be written as a JSON float, 0.0 rather than 0. The value alone
      // wouldn't tell, since get<double>() converts an integer as well.
      EXPECT_TRUE(list["position"].is_number_float());
      EXPECT_EQ(list["position"].get<double>(), double(i));
      held->release();
    }
    const QString tile = QStringLiteral("board-tile-") + QString::fromStdString(id);
    test::waitUntil([&] { return test::hasKey(frame.get(), tile); });
    waitForIdle();
    EXPECT_EQ(listRequests(id), std::size_t(c.lists.size()));
    // The home stays; the new board is not opened.
    EXPECT_EQ(frame->navigator().routes().size(), 1);
    EXPECT_FALSE(frame->messages().hasMessage());
    const QStringList tiles = tileKeys();
    // The new tile stands last among the boards, just before the two fixed tiles, whatever the
    // earlier passes added.
    EXPECT_EQ(tiles.mid(tiles.size() - 3), (QStringList{tile, "new-board-tile", "join-board-tile"}));
  }
}

// Create with a blank name closes the dialog as a cancel does. The flush before the second
// openDialog() keeps its lookup away from the closed dialog's field.
TEST_F(NewBoard, ABlankNameOrCancellingCreatesNothingAndSaysNothing) {
  open();
  QTest::keyClicks(openDialog(), QStringLiteral("   "));
  click(QStringLiteral("new-board-create"));
  ASSERT_EQ(frame->navigator().routes().size(), 1);
  test::flushDeletes();
  openDialog();
  QTest::keyClicks(key(QStringLiteral("new-board-name"))->findChild<QLineEdit*>(), QStringLiteral("Plan"));
  // Enter does nothing in the name field.
  QTest::keyClick(key(QStringLiteral("new-board-name"))->findChild<QLineEdit*>(), Qt::Key_Return);
  ASSERT_EQ(frame->navigator().routes().size(), 2);
  click(QStringLiteral("new-board-cancel"));
  waitForIdle();
  EXPECT_TRUE(requestsOf("POST", "/api/boards").empty());
  EXPECT_EQ(frame->navigator().routes().size(), 1);
  EXPECT_FALSE(frame->messages().hasMessage());
}

TEST_F(NewBoard, ARefusedBoardOpensTheDialogAgainWithWhatWasTypedAndChosen) {
  open();
  answer("POST", "/api/boards", R"({"error":"kapot"})", 500);
  QTest::keyClicks(openDialog(), QStringLiteral("Plan"));
  click(QStringLiteral("board-color-3"));
  click(QStringLiteral("template-chip-2"));
  click(QStringLiteral("new-board-create"));
  test::waitUntil([&] { return frame->messages().hasMessage(); });
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Dat is niet gelukt."));
  test::waitUntil([&] { return test::hasKey(frame->navigator().top(), QStringLiteral("new-board-dialog")); });
  test::flushDeletes();
  // Lookups start from the top route, so they can't hit anything left of the first dialog.
  QWidget* again = frame->navigator().top();
  auto* name = test::byKey(again, QStringLiteral("new-board-name"))->findChild<QLineEdit*>();
  EXPECT_EQ(name->text(), QStringLiteral("Plan"));
  EXPECT_TRUE(name->hasFocus());
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(test::byKey<QAbstractButton>(again, QStringLiteral("board-color-%1").arg(i))->isChecked(), i == 3);
  }
  EXPECT_TRUE(test::byKey<QAbstractButton>(again, QStringLiteral("template-chip-2"))->isChecked());

  answer("POST", "/api/boards", boardJson("b9", "Plan", "#e0643c"));
  answer("POST", "/api/boards/b9/lists", R"({"id":"l","board_id":"b9","name":"Backlog","position":0})");
  QTest::mouseClick(test::byKey<QAbstractButton>(again, QStringLiteral("new-board-create")), Qt::LeftButton);
  // Template 2 has four lists, and the one scripted reply serves them all. The second board
  // request equals the first, so nothing typed or chosen was lost on the way.
  test::waitUntil([&] { return listRequests() == 4u; });
  const auto boards = requestsOf("POST", "/api/boards");
  ASSERT_EQ(boards.size(), 2u);
  EXPECT_EQ(body(boards[1]), body(boards[0]));
  EXPECT_EQ(body(boards[1])["name"], "Plan");
  test::waitUntil([&] { return frame->navigator().routes().size() == 1; });
}

// A list whose answer was lost is found on the new board by its name: it is not made twice, and the
// rest of the lists follows.
TEST_F(NewBoard, AListWhoseAnswerWasLostIsFoundOnTheNewBoard) {
  open();
  answer("POST", "/api/boards", boardJson("b9", "Plan", "#e0643c"));
  // The first list request loses its answer after the headers, so the client can't tell from it
  // whether the list was made. The full board scripted below already holds Backlog, which settles
  // it.
  server.on("POST", "/api/boards/b9/lists", ScriptedReply::resetAfterHeaders(201));
  server.on("POST", "/api/boards/b9/lists",
            ScriptedReply::json(200, R"({"id":"l1","board_id":"b9","name":"x","position":1})"));
  answer("GET", "/api/boards/b9/full",
         R"({"board":{"id":"b9","name":"Plan","color":"#e0643c","position":1},"role":"owner",)"
         R"("lists":[{"id":"l0","board_id":"b9","name":"Backlog","position":0,"archived":false}],)"
         R"("cards":[],"labels":[],"cardLabels":[],"checklistItems":[]})");
  QTest::keyClicks(openDialog(), QStringLiteral("Plan"));
  click(QStringLiteral("template-chip-2"));
  click(QStringLiteral("new-board-create"));
  // Four requests are one for each list; making Backlog again would show as a repeated name in the
  // order checked below.
  test::waitUntil([&] { return listRequests() == 4u; });
  waitForIdle();
  EXPECT_FALSE(frame->messages().hasMessage());
  std::vector<std::string> names;
  for (const RecordedRequest& request : requestsOf("POST", "/api/boards/b9/lists"))
    names.push_back(body(request)["name"].get<std::string>());
  EXPECT_EQ(names, (std::vector<std::string>{"Backlog", "In uitvoering", "Review", "Klaar"}));
}

TEST_F(NewBoard, AFailureSaysSoAndKeepsWhatWasCreated) {
  open();
  answer("POST", "/api/boards", R"({"error":"vol"})", 500);
  QTest::keyClicks(openDialog(), QStringLiteral("Plan"));
  click(QStringLiteral("new-board-create"));
  test::waitUntil([&] { return frame->messages().hasMessage(); });
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Dat is niet gelukt."));
  EXPECT_EQ(tileKeys().size(), 3);
  // Cleared so that the next wait for a message isn't met by this one.
  frame->messages().clearMessages();
  // The refused board's dialog is open again; this time it is given up.
  test::waitUntil([&] { return test::hasKey(frame->navigator().top(), QStringLiteral("new-board-dialog")); });
  QTest::mouseClick(test::byKey<QAbstractButton>(frame->navigator().top(), QStringLiteral("new-board-cancel")),
                    Qt::LeftButton);
  test::waitUntil([&] { return frame->navigator().routes().size() == 1; });
  test::flushDeletes();

  // The second list fails: the board and its first list stay, the rest is not made.
  answer("POST", "/api/boards", boardJson("b9", "Plan", "#e0643c"));
  server.on("POST", "/api/boards/b9/lists",
            ScriptedReply::json(200, R"({"id":"l0","board_id":"b9","name":"Backlog","position":0})"));
  server.on("POST", "/api/boards/b9/lists", ScriptedReply::json(500, R"({"error":"kapot"})"));
  QTest::keyClicks(openDialog(), QStringLiteral("Plan"));
  click(QStringLiteral("template-chip-2"));
  click(QStringLiteral("new-board-create"));
  test::waitUntil([&] { return frame->messages().hasMessage(); });
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Dat is niet gelukt."));
  // The second of the four lists is refused, and the two after it are not sent.
  EXPECT_EQ(listRequests(), 2u);
  EXPECT_TRUE(test::hasKey(frame.get(), QStringLiteral("board-tile-b9")));
  // Shown for four seconds.
  timers.advance(std::chrono::milliseconds(3999));
  // One millisecond short of 4000 the message still stands, and the next one ends it. The test
  // moves the timers itself, so no real time passes.
  EXPECT_TRUE(frame->messages().hasMessage());
  timers.advance(std::chrono::milliseconds(1));
  EXPECT_FALSE(frame->messages().hasMessage());
}

}  // namespace
}  // namespace quorvel
