#include "tests/screens/card/card_sheet_fixture.h"
#include "tests/support/request_faults.h"

#include "app/widgets/frame/message_bar.h"

#include <QApplication>
#include <QClipboard>

namespace quorvel::test {
namespace {

class CardSheetTypedText : public WithRequestFaults<CardSheetTest>, public ::testing::WithParamInterface<RequestFault> {
protected:
  QString cardTitleHeld() {
    const BoardWorkspace workspace = *container.read(boardWorkspaceProvider(QStringLiteral("b1"))).currentValueOrNone();
    for (const QuorvelCard& card : workspace.cards())
      if (card.id() == QStringLiteral("a")) return card.title();
    return {};
  }
};

// Whatever way the server fails an edit, the sheet keeps what was typed: the title and the
// description through the repair and a later refresh, the new checklist item in its field, the new
// label's name in its dialog; and closing the sheet sends the title and description once more.
TEST_P(CardSheetTypedText, RefusedTextsStayAndTheSheetSendsThemOnClosing) {
  const RequestFault& fault = GetParam();
  openSheet();

  typeInto(title(), QStringLiteral(" nieuw"));
  failNext("PATCH /api/cards/a", fault);
  QTest::keyClick(title(), Qt::Key_Return);
  outlast(fault);
  // Left without a press, which would send it again.
  title()->clearFocus();
  typeInto(description(), QStringLiteral(" en nieuw"));
  failNext("PATCH /api/cards/a", fault);
  click(key(QStringLiteral("checklist-heading")));
  outlast(fault);
  description()->clearFocus();
  EXPECT_EQ(frame->messages().currentText(), genericFailureText(fault));
  refreshBoard(sheetBoard());
  EXPECT_EQ(title()->text(), QStringLiteral("Kaart a nieuw"));
  EXPECT_EQ(description()->toPlainText(), QStringLiteral("Oud en nieuw"));
  EXPECT_EQ(cardTitleHeld(), QStringLiteral("Kaart a"));

  auto* item = key<TextField>(QStringLiteral("checklist-new"));
  typeInto(item->lineEdit(), QStringLiteral("Plamuur"));
  failNext("POST /api/cards/a/checklist-items", fault);
  QTest::keyClick(item->lineEdit(), Qt::Key_Return);
  outlast(fault);
  EXPECT_EQ(item->text(), QStringLiteral("Plamuur"));
  EXPECT_EQ(container.read(checklistItemsProvider(QStringLiteral("a"))).currentValueOrNone()->size(), 2);

  click(key(QStringLiteral("label-add")));
  QTest::keyClicks(key<TextField>(QStringLiteral("new-label-name"))->lineEdit(), QStringLiteral("Buiten"));
  failNext("POST /api/boards/b1/labels", fault);
  click(key(QStringLiteral("new-label-create")));
  outlast(fault);
  frame->navigator().finishTransition();
  ASSERT_TRUE(has(QStringLiteral("new-label-dialog")));
  EXPECT_EQ(key<TextField>(QStringLiteral("new-label-name"))->text(), QStringLiteral("Buiten"));
  EXPECT_FALSE(has(QStringLiteral("label-l3")));
  click(key(QStringLiteral("new-label-cancel")));
  waitForIdle();

  server.clearRequests();
  QTest::keyClick(window(), Qt::Key_Escape);
  waitUntil([&] { return !sheetOpen(); });
  drain();
  // Two writes on their own connections: they may arrive in either order.
  std::vector<std::string> sent;
  for (const RecordedRequest& request : writesTo("PATCH", "/api/cards/a")) sent.push_back(request.body);
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (std::vector<std::string>{R"({"description":"Oud en nieuw"})", R"({"title":"Kaart a nieuw"})"}));
}

INSTANTIATE_TEST_SUITE_P(Faults, CardSheetTypedText, ::testing::ValuesIn(requestFaults()), requestFaultName);

// Once a later send of the title goes through, the field follows the card again.
TEST_F(CardSheetTest, ARefusedTitleIsHeldUntilALaterSendGoesThrough) {
  openSheet();
  typeInto(title(), QStringLiteral(" nieuw"));
  once("PATCH", "/api/cards/a", R"({"message":"nee"})", 500);
  QTest::keyClick(title(), Qt::Key_Return);
  waitForIdle();
  title()->clearFocus();
  refreshBoard(sheetBoardTitled("Elders", "Oud"));
  EXPECT_EQ(title()->text(), QStringLiteral("Kaart a nieuw"));

  click(title());
  QTest::keyClick(title(), Qt::Key_Return);
  waitForIdle();
  title()->clearFocus();
  refreshBoard(sheetBoardTitled("Weer anders", "Oud"));
  EXPECT_EQ(title()->text(), QStringLiteral("Weer anders"));
}

// An emptied title (or one of spaces only) is not sent, by Enter or by a press beside it: the
// field shows the card's title again and nothing says it failed.
TEST_F(CardSheetTest, AnEmptiedTitleIsNotSentAndTheFieldShowsTheCardsTitleAgain) {
  openSheet();
  for (const char* typed : {"", "   "}) {
    SCOPED_TRACE(std::string("\"") + typed + "\"");
    for (const char* how : {"enter", "press"}) {
      SCOPED_TRACE(how);
      click(title());
      title()->selectAll();
      QTest::keyClick(title(), Qt::Key_Backspace);
      QTest::keyClicks(title(), QString::fromLatin1(typed));
      if (std::string(how) == "enter")
        QTest::keyClick(title(), Qt::Key_Return);
      else
        click(key(QStringLiteral("description-heading")));
      waitForIdle();
      EXPECT_EQ(title()->text(), QStringLiteral("Kaart a"));
      title()->clearFocus();
    }
  }
  EXPECT_TRUE(writesTo("PATCH", "/api/cards/a").empty());
  EXPECT_FALSE(frame->messages().hasMessage());
}

// Closing sends nothing the card already holds; a press outside the sheet closes it after sending
// the title as one line, however it was pasted.
TEST_F(CardSheetTest, APastedTitleIsOneLineAndAPressOutsideSendsItBeforeClosing) {
  openSheet();
  QApplication::clipboard()->setText(QStringLiteral("Twee\nregels"));
  click(title());
  QTest::keyClick(title(), Qt::Key_End);
  QTest::keyClick(title(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(title()->text(), QStringLiteral("Kaart aTwee regels"));
  QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(10, 10));
  waitUntil([&] { return !sheetOpen(); });
  drain();
  const std::vector<RecordedRequest> sent = writesTo("PATCH", "/api/cards/a");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(sent[0].body), nlohmann::json({{"title", "Kaart aTwee regels"}}));
}

// Looking at a card changes nothing: a title longer than a line editor's default limit, a title
// with a line break and a description with Windows line ends stay as the server holds them while
// the fields are visited and the sheet is closed.
TEST_F(CardSheetTest, OpeningAndClosingWithoutAnEditSendsNothing) {
  const QString longTitle = QString(40000, QLatin1Char('t'));
  const struct {
    const char* name;
    QString title;
    QString description;
  } cases[] = {
      {"a title of 40,000 characters", longTitle, QStringLiteral("Oud")},
      {"a title with a line break", QStringLiteral("Twee\nregels"), QStringLiteral("Oud")},
      {"a description with Windows line ends", QStringLiteral("Kaart a"), QStringLiteral("Een\r\nTwee")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    openSheet(sheetBoardTitled(c.title.toStdString(), c.description.toStdString()));
    click(title());
    click(description());
    click(title());
    QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(10, 10));
    waitUntil([&] { return !sheetOpen(); });
    drain();
    EXPECT_TRUE(writes().empty());
    frame.reset();
  }

  // The whole title is held, so an edit sends all of it.
  openSheet(sheetBoardTitled(longTitle.toStdString(), "Oud"));
  EXPECT_EQ(title()->text().size(), 40000);
  typeInto(title(), QStringLiteral("!"));
  QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(10, 10));
  waitUntil([&] { return !sheetOpen(); });
  EXPECT_EQ(bodyOf("PATCH", "/api/cards/a"), nlohmann::json({{"title", (longTitle + u'!').toStdString()}}));
}

}  // namespace
}  // namespace quorvel::test
