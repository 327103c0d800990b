#include "app/screens/board/card_tile.h"
#include "app/screens/board/list_column.h"
#include "app/widgets/controls/drop_down.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/text/text_field.h"
#include "tests/screens/board/board_fixture.h"
#include "tests/support/request_faults.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollArea>

#include <map>

namespace quorvel {
namespace {

using test::RequestFault;

class BoardTypedText : public test::WithRequestFaults<test::BoardScreenTest>,
                       public ::testing::WithParamInterface<RequestFault> {
protected:
  QLineEdit* lineOf(const QString& parent, const QString& field) {
    return test::byKey<QLineEdit>(keyIn(parent, field), QString());
  }
  QLineEdit* cardComposer(const QString& listId) {
    return lineOf(QStringLiteral("list-column-") + listId, QStringLiteral("card-composer-field"));
  }
  void saysItFailed(const RequestFault& fault) {
    EXPECT_EQ(frame->messages().currentText(), test::genericFailureText(fault));
  }
  int columns() { return int(frame->findChildren<ListColumn*>().size()); }
};

// Whatever way the server fails a new card or list, what was typed is back where it was typed,
// and the board shows what the server holds.
TEST_P(BoardTypedText, ARefusedCardOrListComesBackWhereItWasTyped) {
  const RequestFault& fault = GetParam();
  open();

  click(keyIn(QStringLiteral("list-column-l2"), QStringLiteral("add-card-button")));
  QLineEdit* composer = cardComposer(QStringLiteral("l2"));
  QTest::keyClicks(composer, QStringLiteral("Verf kopen"));
  failNext("POST /api/lists/l2/cards", fault);
  QTest::keyClick(composer, Qt::Key_Return);
  outlast(fault);
  EXPECT_TRUE(composer->isVisible());
  EXPECT_EQ(composer->text(), QStringLiteral("Verf kopen"));
  EXPECT_EQ(tilesOf(QStringLiteral("l2")), QStringList{QStringLiteral("d")});
  saysItFailed(fault);

  click(key(QStringLiteral("add-list-button")));
  QLineEdit* listName = lineOf(QStringLiteral("add-list-composer"), QStringLiteral("add-list-field"));
  QTest::keyClicks(listName, QStringLiteral("Klaar"));
  failNext("POST /api/boards/b1/lists", fault);
  QTest::keyClick(listName, Qt::Key_Return);
  outlast(fault);
  EXPECT_TRUE(listName->isVisible());
  EXPECT_EQ(listName->text(), QStringLiteral("Klaar"));
  EXPECT_EQ(columns(), 3);
  saysItFailed(fault);

  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  QTest::keyClick(window(), Qt::Key_N);
  test::waitUntil([&] { return has(QStringLiteral("new-card-dialog")); });
  frame->navigator().finishTransition();
  keyIn<DropDown>(QStringLiteral("new-card-dialog"), QStringLiteral("new-card-list"))->setCurrentIndex(2);
  QTest::keyClicks(lineOf(QStringLiteral("new-card-dialog"), QStringLiteral("new-card-title")),
                   QStringLiteral("Tegels"));
  failNext("POST /api/lists/l3/cards", fault);
  click(key(QStringLiteral("new-card-add")));
  outlast(fault);
  frame->navigator().finishTransition();
  ASSERT_TRUE(has(QStringLiteral("new-card-dialog")));
  EXPECT_EQ(lineOf(QStringLiteral("new-card-dialog"), QStringLiteral("new-card-title"))->text(),
            QStringLiteral("Tegels"));
  EXPECT_EQ(keyIn<DropDown>(QStringLiteral("new-card-dialog"), QStringLiteral("new-card-list"))->currentValue(),
            QStringLiteral("l3"));
  EXPECT_TRUE(tilesOf(QStringLiteral("l3")).isEmpty());

  // Sent again, it goes through.
  answer("POST", "/api/lists/l3/cards", boardCard("n1", "l3", 1));
  click(key(QStringLiteral("new-card-add")));
  waitForIdle();
  frame->navigator().finishTransition();
  EXPECT_FALSE(has(QStringLiteral("new-card-dialog")));
  EXPECT_EQ(tilesOf(QStringLiteral("l3")), QStringList{QStringLiteral("n1")});
}

INSTANTIATE_TEST_SUITE_P(Faults, BoardTypedText, ::testing::ValuesIn(test::requestFaults()), test::requestFaultName);

class BoardLostAnswer : public test::WithRequestFaults<test::BoardScreenTest> {};

// A card whose answer was lost on the way back, typed again, is not made twice when the server made
// it: the composer ends as after a success and the board shows the card once.
TEST_F(BoardLostAnswer, ACardTypedAgainAfterItsAnswerWasLostIsNotMadeTwice) {
  const RequestFault stall{"stall", 0};
  open();
  click(keyIn(QStringLiteral("list-column-l2"), QStringLiteral("add-card-button")));
  auto* composer =
      test::byKey<QLineEdit>(keyIn(QStringLiteral("list-column-l2"), QStringLiteral("card-composer-field")), QString());
  QTest::keyClicks(composer, QStringLiteral("Kaart n1"));
  failNext("POST /api/lists/l2/cards", stall);
  QTest::keyClick(composer, Qt::Key_Return);
  outlast(stall);
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Geen verbinding met de server."));
  EXPECT_EQ(composer->text(), QStringLiteral("Kaart n1"));

  // The server made it all the same.
  serveBoard(
      test::boardReply({test::boardList("l1", 1), test::boardList("l2", 2), test::boardList("l3", 3)},
                       {test::boardCard("a", "l1", 1), test::boardCard("b", "l1", 2), test::boardCard("c", "l1", 3),
                        test::boardCard("d", "l2", 1), test::boardCard("n1", "l2", 2)}));
  QTest::keyClick(composer, Qt::Key_Return);
  waitForIdle();
  EXPECT_EQ(writes().size(), 1u);
  EXPECT_EQ(tilesOf(QStringLiteral("l2")), (QStringList{QStringLiteral("d"), QStringLiteral("n1")}));
  EXPECT_TRUE(composer->isVisible());
  EXPECT_TRUE(composer->text().isEmpty());
  EXPECT_TRUE(composer->hasFocus());
}

// A new card or list whose answer has waited a second shows its composer's add button busy until
// the answer came; a quicker answer shows nothing.
TEST_F(BoardLostAnswer, ACardOrListThatWaitsShowsItsAddButtonBusy) {
  open();
  click(keyIn(QStringLiteral("list-column-l2"), QStringLiteral("add-card-button")));
  click(key(QStringLiteral("add-list-button")));
  const struct {
    const char* name;
    std::string request;
    std::string reply;
    QString parent;
    QString field;
    QString button;
  } adds[] = {
      {"a card", "POST /api/lists/l2/cards", test::boardCard("n1", "l2", 2), QStringLiteral("list-column-l2"),
       QStringLiteral("card-composer-field"), QStringLiteral("card-composer-submit")},
      {"a list", "POST /api/boards/b1/lists", test::boardList("l4", 4), QStringLiteral("add-list-composer"),
       QStringLiteral("add-list-field"), QStringLiteral("add-list-submit")},
  };
  for (const auto& add : adds) {
    SCOPED_TRACE(add.name);
    const auto gate = queueHeld(add.request, test::ScriptedReply::json(200, add.reply));
    auto* field = test::byKey<QLineEdit>(keyIn(add.parent, add.field), QString());
    auto* button = keyIn<Button>(add.parent, add.button);
    QTest::keyClicks(field, QStringLiteral("Nieuw"));
    QTest::keyClick(field, Qt::Key_Return);
    test::waitUntil([&] { return gate->reached(); });
    timers.advance(std::chrono::milliseconds(999));
    EXPECT_FALSE(button->isBusy());
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(button->isBusy());
    gate->release();
    waitForIdle();
    EXPECT_FALSE(button->isBusy());
    EXPECT_TRUE(button->isEnabled());
  }
}

class BoardTyping : public test::BoardScreenTest {
protected:
  // Types `text` as a keyboard does: each key goes to whatever holds the focus by then.
  void typeByKeyboard(const QString& text) {
    for (const QChar c : text) {
      QWidget* focused = QApplication::focusWidget();
      ASSERT_TRUE(focused) << "nothing holds the focus before " << QString(c).toStdString();
      QTest::keyClicks(focused, QString(c));
    }
  }
};

// Titles typed one after another, each ended by Return, all become cards of the column whose
// composer they were typed in: it stays open, empty and focused between them, so no letter is
// taken as a key of the page ("n" would ask for a new card). The same for lists.
TEST_F(BoardTyping, TitlesTypedInARowWithReturnAllLandInTheirColumn) {
  open();
  const QStringList titles{QStringLiteral("bus huren"), QStringLiteral("internet opzeggen"),
                           QStringLiteral("nieuwe sleutels")};
  for (int i = 0; i < titles.size(); ++i) {
    const std::string id = "n" + std::to_string(i + 1);
    queue("POST /api/lists/l2/cards", test::ScriptedReply::json(200, boardCard(id, "l2", 2 + i)));
  }
  queue("POST /api/boards/b1/lists", test::ScriptedReply::json(200, boardList("l4", 4)));
  queue("POST /api/boards/b1/lists", test::ScriptedReply::json(200, boardList("l5", 5)));

  click(keyIn(QStringLiteral("list-column-l2"), QStringLiteral("add-card-button")));
  auto* field =
      test::byKey<QLineEdit>(keyIn(QStringLiteral("list-column-l2"), QStringLiteral("card-composer-field")), QString());
  for (const QString& title : titles) {
    typeByKeyboard(title);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(field->hasFocus());
  }
  waitForIdle();
  EXPECT_FALSE(has(QStringLiteral("new-card-dialog")));
  EXPECT_EQ(tilesOf(QStringLiteral("l2")),
            (QStringList{QStringLiteral("d"), QStringLiteral("n1"), QStringLiteral("n2"), QStringLiteral("n3")}));
  QStringList sent;
  for (const auto& write : writes()) {
    EXPECT_EQ(write.path, "/api/lists/l2/cards");
    sent.append(QString::fromStdString(nlohmann::json::parse(write.body).at("title").get<std::string>()));
  }
  // Three writes on their own connections: they may arrive in any order.
  sent.sort();
  QStringList typed = titles;
  typed.sort();
  EXPECT_EQ(sent, typed);

  click(key(QStringLiteral("add-list-button")));
  auto* name = keyIn<QLineEdit>(QStringLiteral("add-list-field"), QString());
  for (const QString& list : {QStringLiteral("nog doen"), QStringLiteral("klaar")}) {
    typeByKeyboard(list);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(name->isVisible());
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(name->hasFocus());
  }
  waitForIdle();
  EXPECT_TRUE(has(QStringLiteral("list-column-l4")));
  EXPECT_TRUE(has(QStringLiteral("list-column-l5")));
  // Pushed right by the new lists, the composer is still in view.
  auto* row = key<QScrollArea>(QStringLiteral("board-row"));
  const QRect inView(row->viewport()->mapToGlobal(QPoint(0, 0)), row->viewport()->size());
  EXPECT_TRUE(inView.contains(QRect(name->mapToGlobal(QPoint(0, 0)), name->size())));
  EXPECT_EQ(writes().size(), 5u);
  EXPECT_FALSE(has(QStringLiteral("new-card-dialog")));
}

// Escape or a press elsewhere on the page closes an open composer and keeps what was typed for
// its next opening; the board stays. Only the next Escape leaves it.
TEST_F(BoardTyping, EscapeOrAPressElsewhereClosesTheComposerAndKeepsItsText) {
  open();
  struct Composer {
    const char* name;
    QString parent;
    QString opener;
    QString field;
  };
  const Composer composers[] = {{"card", QStringLiteral("list-column-l2"), QStringLiteral("add-card-button"),
                                 QStringLiteral("card-composer-field")},
                                {"list", QStringLiteral("add-list-composer"), QStringLiteral("add-list-button"),
                                 QStringLiteral("add-list-field")}};
  for (const Composer& composer : composers) {
    QWidget* opener = keyIn(composer.parent, composer.opener);
    auto* field = test::byKey<QLineEdit>(keyIn(composer.parent, composer.field), QString());
    for (const char* how : {"escape", "press"}) {
      SCOPED_TRACE(std::string(composer.name) + " closed by " + how);
      click(opener);
      ASSERT_TRUE(field->hasFocus());
      field->clear();
      QTest::keyClicks(field, QStringLiteral("Verf"));
      if (std::string(how) == "escape") {
        QTest::keyClick(field, Qt::Key_Escape);
      } else {
        // On the first column's header, which does nothing of its own on a press.
        QWidget* header = key(QStringLiteral("list-column-l1"));
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(40, 20));
      }
      EXPECT_FALSE(field->isVisible());
      EXPECT_TRUE(opener->isVisible());
      EXPECT_TRUE(key(QStringLiteral("board-row"))->isVisible());
      click(opener);
      EXPECT_EQ(field->text(), QStringLiteral("Verf"));
      EXPECT_TRUE(field->hasFocus());
      QTest::keyClick(field, Qt::Key_Escape);
    }
  }
  EXPECT_TRUE(writes().empty());
  EXPECT_EQ(frame->navigator().routes().size(), 2);
  QTest::keyClick(window(), Qt::Key_Escape);
  test::flushDeletes();
  EXPECT_EQ(frame->navigator().routes().size(), 1);
}

// A refused title comes back before what the user began to type since, which stays as typed.
TEST_F(BoardTyping, ARefusedTitleComesBackBeforeTheNextOneBeingTyped) {
  open();
  click(keyIn(QStringLiteral("list-column-l2"), QStringLiteral("add-card-button")));
  auto* composer =
      test::byKey<QLineEdit>(keyIn(QStringLiteral("list-column-l2"), QStringLiteral("card-composer-field")), QString());
  const auto gate = queueHeld("POST /api/lists/l2/cards", test::ScriptedReply::json(500, R"({"message":"nee"})"));
  keepGate(gate);
  QTest::keyClicks(composer, QStringLiteral("Eerste"));
  QTest::keyClick(composer, Qt::Key_Return);
  test::waitUntil([&] { return gate->reached(); });
  QTest::keyClicks(composer, QStringLiteral("Tweede"));
  gate->release();
  // Until the server has let go of it, a held reply counts as idle.
  test::waitUntil([&] { return server.heldRequests() == 0; });
  waitForIdle();
  EXPECT_EQ(composer->text(), QStringLiteral("Eerste Tweede"));
  EXPECT_EQ(composer->cursorPosition(), composer->text().size());
  EXPECT_TRUE(composer->hasFocus());

  answer("POST", "/api/lists/l2/cards", boardCard("n1", "l2", 2));
  QTest::keyClick(composer, Qt::Key_Return);
  waitForIdle();
  EXPECT_EQ(tilesOf(QStringLiteral("l2")), (QStringList{QStringLiteral("d"), QStringLiteral("n1")}));
  EXPECT_EQ(nlohmann::json::parse(writes().back().body).at("title"), "Eerste Tweede");
}

// A title pasted with its line breaks is sent as one line, from the column's composer and the new
// list's name alike.
TEST_F(BoardTyping, APastedTitleWithLineBreaksIsSentAsOneLine) {
  open();
  answer("POST", "/api/lists/l2/cards", boardCard("n1", "l2", 2));
  answer("POST", "/api/boards/b1/lists", boardList("l4", 4));
  QApplication::clipboard()->setText(QStringLiteral("Verf\r\nkopen\nbij de\x2028winkel"));
  click(keyIn(QStringLiteral("list-column-l2"), QStringLiteral("add-card-button")));
  auto* composer =
      test::byKey<QLineEdit>(keyIn(QStringLiteral("list-column-l2"), QStringLiteral("card-composer-field")), QString());
  QTest::keyClick(composer, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(composer->text(), QStringLiteral("Verf kopen bij de winkel"));
  QTest::keyClick(composer, Qt::Key_Return);
  click(key(QStringLiteral("add-list-button")));
  auto* listName = test::byKey<QLineEdit>(key(QStringLiteral("add-list-field")), QString());
  QTest::keyClick(listName, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(listName, Qt::Key_Return);
  waitForIdle();
  // The two writes may reach the server in either order.
  std::map<std::string, nlohmann::json> sent;
  for (const test::RecordedRequest& request : writes()) sent[request.path] = nlohmann::json::parse(request.body);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent["/api/lists/l2/cards"].value("title", ""), "Verf kopen bij de winkel");
  EXPECT_EQ(sent["/api/boards/b1/lists"].value("name", ""), "Verf kopen bij de winkel");
}

// A tile shows at most three lines of its title, the last cut with an ellipsis.
TEST_F(BoardTyping, ATileShowsAtMostThreeLinesOfItsTitle) {
  const std::string longCard =
      R"({"id":"a","list_id":"l1","position":1,"completed":false,"title":")" + std::string(60, 'x') +
      " een hele lange titel die maar doorgaat en doorgaat over heel veel regels zodat er echt niet genoeg "
      "plek is in de kolom om alles te laten zien\"}";
  open(boardReply({boardList("l1", 1)}, {longCard, boardCard("b", "l1", 2)}));
  auto* tile = key<CardTile>(QStringLiteral("card-tile-a"));
  const QStringList lines = tile->shownTitle();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
  EXPECT_LT(tile->height(), 3 * key<CardTile>(QStringLiteral("card-tile-b"))->height());
  EXPECT_EQ(key<CardTile>(QStringLiteral("card-tile-b"))->shownTitle(), QStringList{QStringLiteral("Kaart b")});
}

}  // namespace
}  // namespace quorvel
