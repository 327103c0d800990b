/*
 * Pins down how text put into a one-line field is flattened, and what happens to typed text when
 * an action that used it fails. toOneLine is checked directly first, then through TextField by
 * setting and pasting. putBackTyped is run on fields of both modes, and withOutcome is awaited
 * with callbacks that log the order of events. The cases in the first and third tests are tables,
 * with the expected cursor beside the expected text.
 */
#include "app/widgets/text/typed_text.h"

#include "app/widgets/text/line_editor.h"
#include "app/widgets/text/text_field.h"
#include "tests/support/await.h"
#include "tests/support/qstring_printer.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorvel {
namespace {

// Each break is one space, CR LF included; the cursor keeps its place in the text around it.
TEST(TypedText, LineBreaksBecomeSpacesAndTheCursorStaysWithItsText) {
  // A cursor after a CR LF moves back by one, as two characters became one: in "a\r\nb" 4 becomes
  // 3, while 1, before the break, stays 1.
  struct Case {
    QString text;
    int cursor;
    QString line;
    int cursorAfter;
  };
  const std::vector<Case> cases{
      {QStringLiteral("geen breuk"), 4, QStringLiteral("geen breuk"), 4},
      {QStringLiteral("a\nb"), 3, QStringLiteral("a b"), 3},
      {QStringLiteral("a\r\nb"), 4, QStringLiteral("a b"), 3},
      {QStringLiteral("a\r\nb"), 1, QStringLiteral("a b"), 1},
      {QStringLiteral("a\n\nb\rc"), 6, QStringLiteral("a  b c"), 6},
      {QStringLiteral("a\u2028b\u2029c"), 5, QStringLiteral("a b c"), 5},
      {QStringLiteral("\r\n\r\n"), 4, QStringLiteral("  "), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // toOneLine changes both arguments in place, so it gets copies and the table row stays const.
    QString text = c.text;
    int cursor = c.cursor;
    toOneLine(text, cursor);
    EXPECT_EQ(text, c.line);
    EXPECT_EQ(cursor, c.cursorAfter);
  }
}

// A text field keeps one line whatever is pasted or set, and its maximum length still holds.
TEST(TypedText, ATextFieldStaysOnOneLine) {
  TextField field;
  QLineEdit* line = field.lineEdit();
  field.setText(QStringLiteral("een\ntwee"));
  EXPECT_EQ(field.text(), QStringLiteral("een twee"));
  // The cursor goes between "een" and the space. The paste arrives as " en ", four characters,
  // which gives two spaces before "twee" and a cursor at 3 + 4 = 7.
  line->setCursorPosition(3);
  QApplication::clipboard()->setText(QStringLiteral("\r\nen\n"));
  QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(field.text(), QStringLiteral("een en  twee"));
  EXPECT_EQ(line->cursorPosition(), 7);
  field.setMaxLength(5);
  field.setText(QStringLiteral("ab\ncdefg"));
  EXPECT_EQ(field.text(), QStringLiteral("ab cd"));
}

// A refused text goes back into an empty field as it was, and before anything typed since.
TEST(TypedText, ARefusedTextGoesBackBeforeWhatWasTypedSince) {
  // When something was typed since, the refused text and one space go in front and the cursor
  // moves along: "Verf " is five characters, so 2 in "Lak" becomes 7. Blank text on either side
  // counts as nothing, and a refused text equal to the present one is not doubled.
  struct Case {
    const char* name;
    TextField::Mode mode;
    QString now;
    int cursor;
    QString refused;
    QString after;
    int cursorAfter;
  };
  const std::vector<Case> cases{
      {"empty field", TextField::Mode::text, QString(), 0, QStringLiteral("Verf"), QStringLiteral("Verf"), 4},
      {"blank field", TextField::Mode::text, QStringLiteral("  "), 2, QStringLiteral("Verf"), QStringLiteral("Verf"),
       4},
      {"typed since", TextField::Mode::text, QStringLiteral("Lak"), 2, QStringLiteral("Verf"),
       QStringLiteral("Verf Lak"), 7},
      {"the same again", TextField::Mode::text, QStringLiteral("Verf"), 4, QStringLiteral("Verf"),
       QStringLiteral("Verf"), 4},
      {"nothing refused", TextField::Mode::text, QStringLiteral("Lak"), 3, QStringLiteral(" "), QStringLiteral("Lak"),
       3},
      {"long line, typed since", TextField::Mode::longLine, QStringLiteral("Lak"), 3, QStringLiteral("Verf"),
       QStringLiteral("Verf Lak"), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextField field(QString(), c.mode);
    field.setText(c.now);
    // The mode decides which of the two editors the field has; the other getter gives null. The
    // cursor is placed after setText, which would move it.
    if (field.lineEdit()) field.lineEdit()->setCursorPosition(c.cursor);
    if (field.lineEditor()) field.lineEditor()->setCursorPosition(c.cursor);
    putBackTyped(&field, c.refused);
    EXPECT_EQ(field.text(), c.after);
    EXPECT_EQ(field.lineEdit() ? field.lineEdit()->cursorPosition() : field.lineEditor()->cursorPosition(),
              c.cursorAfter);
  }
}

// The refusal is told before the failure goes on; a success is told instead.
TEST(TypedText, TheOutcomeIsToldBeforeTheFailureGoesOn) {
  std::vector<std::string> said;
  const auto refused = [&] { said.push_back("refused"); };
  const auto done = [&] { said.push_back("done"); };
  test::await(withOutcome([]() -> QCoro::Task<void> { co_return; }(), refused, done));
  EXPECT_EQ(said, std::vector<std::string>{"done"});
  said.clear();
  EXPECT_THROW(test::await([&]() -> QCoro::Task<void> {
                 try {
                   co_await withOutcome(
                       []() -> QCoro::Task<void> {
                         throw std::runtime_error("nee");
                         // Never reached, but it makes the lambda a coroutine. Without it the
                         // throw would happen in the call itself, before withOutcome had a task to
                         // await.
                         co_return;
                       }(),
                       refused, done);
                 } catch (...) {
                   said.push_back("passed on");
                   // Thrown again so that EXPECT_THROW sees it.
                   throw;
                 }
               }()),
               std::runtime_error);
  EXPECT_EQ(said, (std::vector<std::string>{"refused", "passed on"}));
}

}  // namespace
}  // namespace quorvel
