#include "tests/screens/card/card_sheet_fixture.h"

#include "app/state/templates_provider.h"

namespace quorvel::test {

class TemplateDialogTest : public CardSheetTest {
protected:
  TemplateDialogTest() { answer("GET", "/api/templates", "[]"); }

  TextField* nameField() {
    click(key(QStringLiteral("save-template")));
    return key<TextField>(QStringLiteral("template-name"));
  }
};

// The name is offered cut to 80 units, never inside a character; the saved name is trimmed and
// the card's fields and checklist go as the card holds them.
TEST_F(TemplateDialogTest, SavesTheCardUnderTheTrimmedName) {
  // 79 letters and an emoji: a cut at 80 units would split it.
  const QString title = QString(79, u'a') + QString::fromUtf8("\xF0\x9F\x8E\xA8") + QStringLiteral(" meer");
  openSheet(sheetBoard(R"(,"title":)" + nlohmann::json(title.toStdString()).dump() +
                           R"(,"description":"Oud","duration_minutes":45,"priority":3,"energy":1)",
                       "viewer"));
  once("POST", "/api/templates", R"({"id":"t1","name":"x","title":"x","checklist":[]})");
  TextField* name = nameField();
  EXPECT_EQ(name->text(), QString(79, u'a'));
  name->setText(QStringLiteral("  Klus "));
  click(key(QStringLiteral("template-save")));
  const nlohmann::json body = bodyOf("POST", "/api/templates");
  EXPECT_EQ(body.value("name", std::string()), "Klus");
  EXPECT_EQ(QString::fromStdString(body.value("title", std::string())), title);
  EXPECT_EQ(body.value("description", std::string()), "Oud");
  EXPECT_EQ(body.value("durationMinutes", 0), 45);
  EXPECT_EQ(body.value("priority", 0), 3);
  EXPECT_EQ(body.value("energy", 0), 1);
  EXPECT_EQ(body["checklist"], nlohmann::json({"Verf kopen", "Muur schuren"}));
  waitUntil([&] { return frame->messages().hasMessage(); });
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Bewaard als sjabloon"));
}

// Spaces alone save nothing and say nothing; every failure has the one text.
TEST_F(TemplateDialogTest, BlankSavesNothingAndAFailureHasOneText) {
  openSheet();
  TextField* name = nameField();
  name->setText(QStringLiteral("   "));
  QTest::keyClick(name->lineEdit(), Qt::Key_Return);
  waitForIdle();
  EXPECT_TRUE(writesTo("POST", "/api/templates").empty());
  EXPECT_FALSE(frame->messages().hasMessage());

  once("POST", "/api/templates", R"({"error":"te veel"})", 422);
  name = nameField();
  QTest::keyClick(name->lineEdit(), Qt::Key_Return);
  waitUntil([&] { return frame->messages().hasMessage(); });
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Bewaren is niet gelukt. Je kunt er maximaal 50 hebben."));
}

}  // namespace quorvel::test
