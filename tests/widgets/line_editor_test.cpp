/*
 * Drives a LineEditor with simulated keys, mouse, input method, clipboard and accessibility calls,
 * and checks text, cursor, selection and signals after each. The fixture gives each test a fresh,
 * focused editor of fixed size and font inside a shown window. Many tests are tables whose rows
 * either start from a clean state or build on one another, which matters when one is added or
 * moved. For scrolling and painting a frameless QLineEdit is the yardstick: both widgets get the
 * same input, and their caret positions or pixels are compared. One test reaches the editor
 * through a TextField in its long line form.
 */
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleHints>

#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/text/line_editor.h"
#include "app/widgets/text/text_field.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/widgets.h"
#include "tests/widgets/kit_fixture.h"

namespace quorvel {
namespace {

using test::KitTest;

// A line of words, `length` code units long.
QString longWords(int length) {
  // The words are numbered so that different stretches of the line differ, and text taken from a
  // wrong offset shows up in a comparison. The cut can fall inside a word: a length of 10 gives
  // "woord0 woo". The text is plain ASCII, so a cut never splits a character.
  QString line;
  for (int i = 0; line.size() < length; ++i) line += QStringLiteral("woord%1 ").arg(i);
  line.truncate(length);
  return line;
}

const QString kThumbsUp = QStringLiteral("\U0001F44D\U0001F3FD");  // with a skin tone: one grapheme, four units
const QString kAccentedE = QStringLiteral("e\u0301");              // e and a combining acute
// Two words of four letters with a space between them, nine code units in all. There are no
// combining marks, so one cursor step is one unit.
const QString kHebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD");

// Gives each test an empty editor that already has focus, because QTest key events and the caret
// both depend on a focused widget in an active window.
class LineEditorTest : public KitTest {
protected:
  // The base setup comes first because it loads the fonts that the editor's font is then taken
  // from. Focus is requested last, once the window is shown and active.
  void SetUp() override {
    KitTest::SetUp();
    editor = new LineEditor(&window);
    QFont font(sansFamily());
    setLogicalPixelSize(font, 16);
    editor->setFont(font);
    editor->setGeometry(20, 20, 300, 24);
    showWindow();
    editor->setFocus();
  }

  // The selection is set from the anchor with a signed length, which leaves the cursor at the
  // chosen end. Cursor 4 with anchor 8 becomes setSelection(8, -4), a selection of 4 to 8 with the
  // cursor at its start; equal values give no selection.
  void start(const QString& text, int cursor, int anchor) {
    editor->setText(text);
    editor->setSelection(anchor, cursor - anchor);
  }

  // The caret is inside the editor's box.
  void expectCursorShown() {
    // The position is measured from the editor's left edge after scrolling, so a caret scrolled
    // out of view falls below 0 or beyond the width.
    const int x = editor->cursorToX(editor->cursorPosition());
    EXPECT_GE(x, 0);
    EXPECT_LE(x, editor->width());
  }

  // Owned by the window as its child, so there is nothing to delete in a teardown.
  LineEditor* editor = nullptr;
};

TEST_F(LineEditorTest, EditingKeysChangeTextCursorAndSelection) {
  struct Case {
    const char* name;
    QString text;
    int cursor;
    int anchor;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString expectedText;
    int expectedCursor;
    int expectedAnchor;
  };
  // For reading the rows: "een" covers 0 to 3, "twee" 4 to 8 and "drie" 9 to 13. Positions are
  // boundaries between code units, so 13 is the end of the line.
  const QString words = QStringLiteral("een twee drie");
  const Case cases[] = {
      {"typing in the middle", words, 3, 3, Qt::Key_X, Qt::NoModifier, "eenx twee drie", 4, 4},
      {"typing over a selection", words, 8, 4, Qt::Key_X, Qt::NoModifier, "een x drie", 5, 5},
      {"backspace", words, 3, 3, Qt::Key_Backspace, Qt::NoModifier, "ee twee drie", 2, 2},
      {"backspace of a selection", words, 4, 8, Qt::Key_Backspace, Qt::NoModifier, "een  drie", 4, 4},
      {"delete", words, 0, 0, Qt::Key_Delete, Qt::NoModifier, "en twee drie", 0, 0},
      {"backspace takes a skin-toned emoji whole", "a" + kThumbsUp + "b", 5, 5, Qt::Key_Backspace, Qt::NoModifier, "ab",
       1, 1},
      {"delete takes an accent with its letter", "a" + kAccentedE + "b", 1, 1, Qt::Key_Delete, Qt::NoModifier, "ab", 1,
       1},
      {"left over an emoji", "a" + kThumbsUp, 5, 5, Qt::Key_Left, Qt::NoModifier, "a" + kThumbsUp, 1, 1},
      {"right over an accented letter", kAccentedE + "b", 0, 0, Qt::Key_Right, Qt::NoModifier, kAccentedE + "b", 2, 2},
      {"shift right extends", words, 0, 0, Qt::Key_Right, Qt::ShiftModifier, words, 1, 0},
      {"left collapses a selection to its start", words, 8, 4, Qt::Key_Left, Qt::NoModifier, words, 4, 4},
      {"ctrl right to the next word", words, 0, 0, Qt::Key_Right, Qt::ControlModifier, words, 4, 4},
      {"ctrl left to the word start", words, 6, 6, Qt::Key_Left, Qt::ControlModifier, words, 4, 4},
      {"ctrl shift right selects a word", words, 4, 4, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, words, 9,
       4},
      {"ctrl backspace deletes to the word start", words, 7, 7, Qt::Key_Backspace, Qt::ControlModifier, "een e drie", 4,
       4},
      {"ctrl delete deletes to the next word", words, 4, 4, Qt::Key_Delete, Qt::ControlModifier, "een drie", 4, 4},
      {"home", words, 6, 6, Qt::Key_Home, Qt::NoModifier, words, 0, 0},
      {"shift end", words, 6, 6, Qt::Key_End, Qt::ShiftModifier, words, 13, 6},
      {"right moves back in a right-to-left line", kHebrew, 3, 3, Qt::Key_Right, Qt::NoModifier, kHebrew, 2, 2},
      {"ctrl a", words, 2, 2, Qt::Key_A, Qt::ControlModifier, words, 13, 0},
      {"ctrl letters type nothing", words, 2, 2, Qt::Key_K, Qt::ControlModifier, words, 2, 2},
  };
  // start() replaces text, cursor and selection for every row, so the rows don't depend on their
  // order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.text, c.cursor, c.anchor);
    QTest::keyClick(editor, c.key, c.modifiers);
    EXPECT_EQ(editor->text(), c.expectedText);
    EXPECT_EQ(editor->cursorPosition(), c.expectedCursor);
    // The editor reports the two ends of a selection but not which one is the anchor, so it is
    // taken as the end where the cursor isn't. After Shift+End from 6 the ends are 6 and 13 with
    // the cursor at 13, so the anchor is 6. Without a selection both ends must equal the cursor
    // for a row to pass.
    const int anchor =
        editor->cursorPosition() == editor->selectionStart() ? editor->selectionEnd() : editor->selectionStart();
    EXPECT_EQ(anchor, c.expectedAnchor);
  }
}

TEST_F(LineEditorTest, ALongLineIsEditedAtBothEndsAndInTheMiddleWhileOnlyAWindowIsLaidOut) {
  const QString line = longWords(10'000);
  editor->setText(line);
  editor->setCursorPosition(0);
  // Each step continues from the text and cursor the one before left, so their order is fixed. The
  // line grows to 10'002 at the end, then to 10'004 at the start. Typing "mn" at 5'000 leaves the
  // cursor at 5'002 and the backspace at 5'001.
  struct Step {
    const char* name;
    std::function<void()> act;
    int cursor;
  } steps[] = {
      {"end", [&] { QTest::keyClick(editor, Qt::Key_End); }, 10'000},
      {"typing at the end", [&] { QTest::keyClicks(editor, QStringLiteral("xy")); }, 10'002},
      {"home", [&] { QTest::keyClick(editor, Qt::Key_Home); }, 0},
      {"typing at the start", [&] { QTest::keyClicks(editor, QStringLiteral("ab")); }, 2},
      {"typing in the middle",
       [&] {
         editor->setCursorPosition(5'000);
         QTest::keyClicks(editor, QStringLiteral("mn"));
       },
       5'002},
      {"backspace in the middle", [&] { QTest::keyClick(editor, Qt::Key_Backspace); }, 5'001},
      {"right across many windows",
       [&] {
         // Each press moves one unit in this ASCII text, so the cursor goes from 5'001 to 6'501.
         // Going there key by key makes the laid out part follow the cursor many times, unlike the
         // jumps of the other steps.
         for (int i = 0; i < 1'500; ++i) QTest::keyClick(editor, Qt::Key_Right);
       },
       6'501},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(editor->cursorPosition(), step.cursor);
    // The laid out part must contain the cursor, otherwise the caret couldn't be placed, and must
    // stay below 2'000 units although the line has over 10'000. Both are checked after every step,
    // not just at the end.
    const auto [from, to] = editor->laidOutRange();
    EXPECT_LE(from, editor->cursorPosition());
    EXPECT_GE(to, editor->cursorPosition());
    EXPECT_LT(to - from, 2'000);
    expectCursorShown();
  }
  // Built in the same order as the edits, since each offset counts in the text as it was then:
  // 5'000 already includes the "ab" at the start. Only "m" is inserted because the backspace
  // removed the "n".
  QString expected = line;
  expected.append(QStringLiteral("xy"));
  expected.prepend(QStringLiteral("ab"));
  expected.insert(5'000, QStringLiteral("m"));
  EXPECT_EQ(editor->text(), expected);

  // Everything selected and copied, far beyond what is laid out.
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
  EXPECT_EQ(editor->selectedText(), expected);
}

TEST_F(LineEditorTest, TheViewFollowsTheCursorAsALineEditDoes) {
  // Reference: a frameless line edit of the same size and font, driven by the same keys.
  auto* reference = new QLineEdit(&window);
  reference->setFrame(false);
  reference->setFont(editor->font());
  reference->setGeometry(20, 60, 300, 24);
  reference->show();
  // The line edit scrolls when it paints; its cursor box starts 5 pixels before the caret.
  const auto caretOf = [](QLineEdit* edit) {
    edit->repaint();
    return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x() + 5;
  };
  // The steps run on from each other, beginning at the end of the line where setText leaves the
  // cursor. The first moves are too small to leave the view, while the later ones push the caret
  // over the left and the right edge, so both directions of scrolling are compared.
  struct Step {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int repeat;
  } steps[] = {
      {"left a little", Qt::Key_Left, Qt::NoModifier, 5},     {"left past the view", Qt::Key_Left, Qt::NoModifier, 60},
      {"words left", Qt::Key_Left, Qt::ControlModifier, 4},   {"home", Qt::Key_Home, Qt::NoModifier, 1},
      {"words right", Qt::Key_Right, Qt::ControlModifier, 9}, {"end", Qt::Key_End, Qt::NoModifier, 1},
      {"backspaces", Qt::Key_Backspace, Qt::NoModifier, 12},
  };
  // Both lines are 400 units long, the Hebrew one as 40 times nine letters and spaces plus a
  // space. The second checks the same keys where Left and Right move through the text the other
  // way round.
  for (const QString& line : {longWords(400), (kHebrew + u' ').repeated(40)}) {
    SCOPED_TRACE(line.left(12).toStdString());
    reference->setText(line);
    editor->setText(line);
    // The line edit scrolls only as it paints: it paints once with the line before the keys come.
    caretOf(reference);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      for (int i = 0; i < step.repeat; ++i) {
        QTest::keyClick(reference, step.key, step.modifiers);
        // Painted after every key and not once per step, because where a view ends up depends on
        // the path the cursor took. Skipping paints would let the reference jump where the editor
        // scrolled gradually.
        reference->repaint();
        QTest::keyClick(editor, step.key, step.modifiers);
      }
      // These stop the test, since comparing caret pixels means nothing once the two widgets
      // differ in text or cursor.
      ASSERT_EQ(editor->cursorPosition(), reference->cursorPosition());
      ASSERT_EQ(editor->text(), reference->text());
      EXPECT_EQ(editor->cursorToX(editor->cursorPosition()), caretOf(reference));
    }
  }
}

// Typing in one go is undone as one run, and so are backspaces in one go, while moving the cursor
// starts a new run.
TEST_F(LineEditorTest, UndoAndRedoGoByTypedRuns) {
  editor->setText(QStringLiteral("start"));
  QTest::keyClicks(editor, QStringLiteral(" een"));
  // Ends the first run. The cursor goes from 9 to 8, so "xy" lands before the last letter and
  // gives "start eexyn"; the two backspaces at its end then leave "start eex".
  QTest::keyClick(editor, Qt::Key_Left);
  QTest::keyClicks(editor, QStringLiteral("xy"));
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClick(editor, Qt::Key_Backspace);
  ASSERT_EQ(editor->text(), QStringLiteral("start eex"));
  // Goes back run by run and then partly forward again, with both redo shortcuts used once. The
  // fourth undo changes nothing because setText leaves no earlier state to return to.
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
  } steps[] = {
      {Qt::Key_Z, Qt::ControlModifier, "start eexyn"},  // both backspaces
      {Qt::Key_Z, Qt::ControlModifier, "start een"},    // the run typed after the move
      {Qt::Key_Z, Qt::ControlModifier, "start"},        // the first run
      {Qt::Key_Z, Qt::ControlModifier, "start"},        // nothing before setText
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "start een"},
      {Qt::Key_Y, Qt::ControlModifier, "start eexyn"},
  };
  for (const Step& step : steps) {
    QTest::keyClick(editor, step.key, step.modifiers);
    EXPECT_EQ(editor->text(), step.text);
  }
  // Redo also brings the cursor back to where that run ended: "xy" was typed at 8, so it stands at
  // 10 and not at the end of the line, 11. The backspaces are still waiting to be redone at this
  // point.
  EXPECT_EQ(editor->cursorPosition(), 10);
  // A new edit drops what could be redone.
  QTest::keyClicks(editor, QStringLiteral("!"));
  EXPECT_FALSE(editor->isRedoAvailable());
}

TEST_F(LineEditorTest, PastingAndCuttingGoThroughTheClipboard) {
  editor->setText(QStringLiteral("ab"));
  editor->setCursorPosition(1);
  // Holds both kinds of line break. Each one becomes a single space, "\r\n" included, so 17 units
  // go in at position 1 and the cursor ends at 18.
  QGuiApplication::clipboard()->setText(QStringLiteral("eerste\nregel\r\ntwee"));
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor->text(), QStringLiteral("aeerste regel tweeb"));
  EXPECT_EQ(editor->cursorPosition(), 18);
  // Covers "eerste", units 1 to 7. The cut puts it on the clipboard and a single undo brings it
  // back into the text.
  editor->setSelection(1, 6);
  QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("eerste"));
  EXPECT_EQ(editor->text(), QStringLiteral("a regel tweeb"));
  QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor->text(), QStringLiteral("aeerste regel tweeb"));
}

TEST_F(LineEditorTest, TheMaximumLengthNeverCutsASurrogatePair) {
  // One character made of two code units, while the maximum length counts code units.
  const QString grin = QStringLiteral("\U0001F600");
  struct Case {
    const char* name;
    int max;
    QString before;
    QString pasted;
    QString after;
  } cases[] = {
      {"a pair that fits", 5, "abc", grin, "abc" + grin},
      {"a pair at the cut goes whole", 5, "abc", "d" + grin + "e", "abcd"},
      {"nothing beyond the limit", 3, "abc", "d", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lifts the limit left by the previous row, so the starting text is set in full whatever that
    // limit was. The row's own limit is set only after it.
    editor->setMaxLength(32767);
    editor->setText(c.before);
    editor->setMaxLength(c.max);
    editor->insert(c.pasted);
    EXPECT_EQ(editor->text(), c.after);
  }
  editor->setMaxLength(32767);
  editor->setText("ab" + grin);
  // Lowering the limit also shortens text that is already there. "ab" and the pair make 4 units
  // and a cut at 3 would fall inside the pair, so 2 remain.
  editor->setMaxLength(3);
  EXPECT_EQ(editor->text(), QStringLiteral("ab"));
}

TEST_F(LineEditorTest, TheMousePlacesTheCursorSelectsByDragAndWordsByDoubleClick) {
  editor->setText(QStringLiteral("een twee drie"));
  const int y = editor->height() / 2;
  // Asks the editor for the pixel of a position at the moment of each call, so the test needs no
  // knowledge of glyph widths.
  const auto at = [&](int position) { return QPoint(editor->cursorToX(position), y); };
  // A little to the right of a boundary still means that boundary.
  QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, at(6) + QPoint(1, 0));
  EXPECT_EQ(editor->cursorPosition(), 6);
  QTest::mousePress(editor, Qt::LeftButton, Qt::NoModifier, at(2));
  // Built by hand so that it carries a held left button. The button argument is NoButton because a
  // move changes no button; the held one is given in the buttons argument, which marks this as a
  // drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(at(7)), editor->mapToGlobal(QPointF(at(7))), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(editor, &move);
  QTest::mouseRelease(editor, Qt::LeftButton, Qt::NoModifier, at(7));
  EXPECT_EQ(editor->selectedText(), QStringLiteral("n twe"));
  // Extends from the place where the drag began, 2, and not from its end at 7, so the selection
  // now runs from 2 to 13.
  QTest::mouseClick(editor, Qt::LeftButton, Qt::ShiftModifier, at(13));
  EXPECT_EQ(editor->selectedText(), QStringLiteral("n twee drie"));
  QTest::mouseDClick(editor, Qt::LeftButton, Qt::NoModifier, at(5));
  EXPECT_EQ(editor->selectedText(), QStringLiteral("twee"));
  // A third press right after the double click takes the whole line; one later only places the cursor.
  const auto pressAt = [&](QEvent::Type type, QPoint point, ulong time) {
    QMouseEvent event(type, QPointF(point), editor->mapToGlobal(QPointF(point)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    event.setTimestamp(time);
    QCoreApplication::sendEvent(editor, &event);
  };
  // Taken from the platform's setting, so the two presses fall 1 ms inside and 1 ms outside the
  // limit whatever its value. The second pair starts at 200'000, far enough from the first not to
  // count as part of it.
  const ulong interval = ulong(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  pressAt(QEvent::MouseButtonDblClick, at(5), 100'000);
  pressAt(QEvent::MouseButtonPress, at(5), 100'000 + interval - 1);
  EXPECT_EQ(editor->selectedText(), editor->text());
  pressAt(QEvent::MouseButtonDblClick, at(5), 200'000);
  pressAt(QEvent::MouseButtonPress, at(5), 200'000 + interval + 1);
  EXPECT_FALSE(editor->hasSelectedText());
  EXPECT_EQ(editor->cursorPosition(), 5);
  EXPECT_EQ(editor->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(LineEditorTest, AnInputMethodComposesAtTheCursorAndCommits) {
  editor->setText(QStringLiteral("ab"));
  editor->setCursorPosition(1);
  const QRect before = editor->cursorRect();
  // The cursor attribute puts the caret at 2, behind both letters, and its length of 1 keeps it
  // visible.
  QInputMethodEvent compose(QStringLiteral("ni"), {{QInputMethodEvent::Cursor, 2, 1, {}}});
  QCoreApplication::sendEvent(editor, &compose);
  // Text still being composed is kept apart: it shows in preeditText() but isn't part of text()
  // until it is committed.
  EXPECT_EQ(editor->text(), QStringLiteral("ab"));
  EXPECT_EQ(editor->preeditText(), QStringLiteral("ni"));
  // The caret stands where the input method puts it: after the composed "ni".
  EXPECT_NEAR(editor->cursorRect().x() - before.x(), QFontMetricsF(editor->font()).horizontalAdvance("ni"), 1);
  EXPECT_EQ(editor->inputMethodQuery(Qt::ImCursorRectangle).toRect(), editor->cursorRect());

  // Carries no composed text, only the commit string, so it ends the composition and inserts one
  // character at position 1. That leaves the cursor at 2.
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("\u4F60"));
  QCoreApplication::sendEvent(editor, &commit);
  EXPECT_EQ(editor->text(), QStringLiteral("a\u4F60b"));
  EXPECT_TRUE(editor->preeditText().isEmpty());
  EXPECT_EQ(editor->cursorPosition(), 2);

  // What the input method reads around the cursor of a long line stays near the cursor.
  editor->setText(longWords(10'000));
  editor->setCursorPosition(6'000);
  // The surrounding text is only a piece of the line, and ImCursorPosition counts within that
  // piece. The 20 units after it must therefore equal those at 6'000 in the full text, and
  // ImAbsolutePosition is the query that gives 6'000 itself.
  const QString around = editor->inputMethodQuery(Qt::ImSurroundingText).toString();
  const int cursor = editor->inputMethodQuery(Qt::ImCursorPosition).toInt();
  EXPECT_LT(around.size(), 2'000);
  EXPECT_EQ(around.mid(cursor, 20), editor->text().mid(6'000, 20));
  EXPECT_EQ(editor->inputMethodQuery(Qt::ImAbsolutePosition).toInt(), 6'000);
  EXPECT_TRUE(editor->testAttribute(Qt::WA_InputMethodEnabled));
}

// Keys are sent as events of the test's own instead of through QTest, so that their accepted flag
// can be read afterwards. An event the editor leaves unaccepted travels on to its parents, which
// is how a surrounding dialog or page gets to see Escape.
TEST_F(LineEditorTest, EnterIsTakenAndEscapeGoesOn) {
  QSignalSpy returned(editor, &LineEditor::returnPressed);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(editor, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(returned.count(), 1);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  QCoreApplication::sendEvent(editor, &escape);
  EXPECT_FALSE(escape.isAccepted());
  QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  QCoreApplication::sendEvent(editor, &f5);
  EXPECT_FALSE(f5.isAccepted());
}

TEST_F(LineEditorTest, EditingKeysWinOverTheWindowsShortcuts) {
  int fired = 0;
  // One shortcut collides with an editing command and one with plain typing. Qt offers a key to
  // the focused widget as a ShortcutOverride before it looks for shortcuts, and the editor has to
  // claim both there.
  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::Key_K)}) {
    auto* action = new QAction(&window);
    action->setShortcut(keys);
    window.addAction(action);
    QObject::connect(action, &QAction::triggered, &window, [&fired] { ++fired; });
  }
  editor->setText(QStringLiteral("abc"));
  QTest::keyClick(editor, Qt::Key_K);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(fired, 0);
  // Shows that the keys also did their work and weren't just kept from the shortcuts: K was typed
  // and Ctrl+A selected the result.
  EXPECT_EQ(editor->selectedText(), QStringLiteral("abck"));
}

TEST_F(LineEditorTest, TheContextMenuOffersTheEditsThatApply) {
  editor->setText(QStringLiteral("een twee"));
  // Sends the event and finds the menu by its object name. The check inside doesn't stop the test,
  // because a lambda that returns a value can't use ASSERT, so callers assert on the result
  // themselves.
  const auto openMenu = [&] {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), editor->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(editor, &event);
    QMenu* menu = editor->findChild<QMenu*>(QStringLiteral("line-editor-menu"));
    EXPECT_NE(menu, nullptr);
    return menu;
  };
  const auto enabled = [](QMenu* menu) {
    QStringList names;
    for (QAction* a : menu->actions()) {
      // Menu texts can carry the shortcut after a tab, so only the part before it is kept: "Cu&t"
      // stays without its key. The ampersand marks the mnemonic and is part of the text.
      if (!a->isSeparator() && a->isEnabled()) names << a->text().section(u'\t', 0, 0);
    }
    return names;
  };
  // Gives Paste something to offer; otherwise the expected lists would depend on what an earlier
  // test left on the clipboard.
  QGuiApplication::clipboard()->setText(QStringLiteral("plak"));
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(enabled(menu), QStringList({"&Paste", "Select All"}));
  menu->close();
  // Lets the closed menu be destroyed before the next one opens. Otherwise findChild could return
  // the old menu, whose entries were worked out without a selection.
  QCoreApplication::processEvents();
  test::flushDeletes();
  editor->setSelection(0, 3);
  menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(enabled(menu), QStringList({"Cu&t", "&Copy", "&Paste", "Delete", "Select All"}));
  for (QAction* a : menu->actions()) {
    if (a->text() == QStringLiteral("Delete")) a->trigger();
  }
  EXPECT_EQ(editor->text(), QStringLiteral(" twee"));
  menu->close();
}

TEST_F(LineEditorTest, ATextFieldInTheLongLineFormEditsThroughIt) {
  // Two fields that differ only in their mode, so the plain one can serve as the measure for where
  // the text sits.
  auto* field = new TextField(QString(), TextField::Mode::longLine, &window);
  auto* plain = new TextField(QString(), TextField::Mode::text, &window);
  for (TextField* f : {field, plain}) {
    f->setFixedWidth(300);
    f->setHint(QStringLiteral("vrijdag 14:00"));
    f->show();
  }
  plain->move(0, 100);
  ASSERT_NE(field->lineEditor(), nullptr);
  // In this mode the field has no QLineEdit, and lineEdit() returns null. Code that works with
  // either form goes through editor().
  EXPECT_EQ(field->lineEdit(), nullptr);
  EXPECT_EQ(field->editor(), field->lineEditor());
  // The same place as the line edit of the plain form, so the text sits where it always did.
  EXPECT_EQ(field->lineEditor()->geometry(), plain->lineEdit()->geometry());
  EXPECT_EQ(field->lineEditor()->placeholderText(), QStringLiteral("vrijdag 14:00"));

  QSignalSpy changed(field, &TextField::textChanged);
  QSignalSpy submitted(field, &TextField::submitted);
  QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(field->isFocused());
  // Set on the field but enforced while typing in the editor inside it. Of the six letters only
  // four get in, and the two refused ones emit no textChanged, hence the count of 4.
  field->setMaxLength(4);
  QTest::keyClicks(field->lineEditor(), QStringLiteral("abcdef"));
  QTest::keyClick(field->lineEditor(), Qt::Key_Return);
  EXPECT_EQ(field->text(), QStringLiteral("abcd"));
  EXPECT_EQ(changed.count(), 4);
  EXPECT_EQ(submitted.count(), 1);
}

// setText reports textChanged alone, typing reports both signals, and moving the cursor reports
// neither. That gives two changes, "a" and "ab", but one edit.
TEST_F(LineEditorTest, SignalsSayWhatChanged) {
  QSignalSpy changed(editor, &LineEditor::textChanged);
  QSignalSpy edited(editor, &LineEditor::textEdited);
  editor->setText(QStringLiteral("a"));
  QTest::keyClicks(editor, QStringLiteral("b"));
  QTest::keyClick(editor, Qt::Key_Left);
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed.at(1).at(0).toString(), QStringLiteral("ab"));
  EXPECT_EQ(edited.count(), 1);
}

TEST_F(LineEditorTest, AScreenReaderReadsAndEditsTheWholeText) {
  // Longer than the part the editor lays out at a time, so reading all of it shows that
  // accessibility works on the full text.
  const QString line = longWords(5'000);
  editor->setText(line);
  editor->setCursorPosition(10);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(editor);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::EditableText);
  EXPECT_EQ(a->text(QAccessible::Value), line);
  EXPECT_TRUE(a->state().editable);
  editor->setPlaceholderText(QStringLiteral("vrijdag 14:00"));
  EXPECT_EQ(a->text(QAccessible::Description), QStringLiteral("vrijdag 14:00"));
  QAccessibleTextInterface* text = a->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), 5'000);
  EXPECT_EQ(text->text(0, 5'000), line);
  EXPECT_EQ(text->cursorPosition(), 10);
  // Takes a start and an end, not a length: 4'990 to 5'000 selects the last 10 units, far from the
  // cursor at 10.
  text->setSelection(0, 4'990, 5'000);
  EXPECT_EQ(editor->selectedText(), line.right(10));
  QAccessibleEditableTextInterface* editable = a->editableTextInterface();
  ASSERT_NE(editable, nullptr);
  // Goes in at the given offset, the very start, although the cursor and selection are at the
  // other end of the line.
  editable->insertText(0, QStringLiteral(">"));
  EXPECT_EQ(editor->text(), ">" + line);
}

// Pixel for pixel what a frameless line edit of the same font and size shows: text, placeholder,
// selection colours, a right-to-left line.
TEST_F(LineEditorTest, PaintsAsALineEditPaints) {
  auto* reference = new QLineEdit(&window);
  reference->setFrame(false);
  reference->setFont(editor->font());
  reference->setGeometry(20, 60, 300, 24);
  reference->show();
  // In the colours of each theme, with the box left to the field as a text field leaves it.
  const auto useColours = [&](const AppPalette& colours) {
    for (QWidget* w : {static_cast<QWidget*>(editor), static_cast<QWidget*>(reference)}) {
      QPalette palette = qtPalette(colours);
      palette.setColor(QPalette::Base, Qt::transparent);
      w->setPalette(palette);
      w->setAutoFillBackground(false);
    }
  };
  // Without focus neither widget draws a caret, whose blinking could otherwise make equal pictures
  // differ. The caret gets its own comparison at the end.
  editor->clearFocus();
  struct Case {
    const char* name;
    QString text;
    int selectionStart;
    int selectionLength;
  } cases[] = {
      {"plain", QStringLiteral("vrijdag 14:00 tandarts 1 uur"), 0, 0},
      {"placeholder", QString(), 0, 0},
      {"selection", QStringLiteral("vrijdag 14:00 tandarts 1 uur"), 3, 9},
      {"right to left", kHebrew, 2, 3},
      {"longer than the view", QStringLiteral("elke vrijdag 14:00 tandarts bellen over de controle 1 uur !!"), 0, 0},
  };
  for (const auto& [theme, colours] :
       {std::pair("light", &AppPalette::light()), std::pair("dark", &AppPalette::dark())}) {
    SCOPED_TRACE(theme);
    useColours(*colours);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      editor->setText(c.text);
      reference->setText(c.text);
      // Set in every row but visible only where the text is empty, so the other rows also check
      // that it stays hidden behind text.
      editor->setPlaceholderText(QStringLiteral("vrijdag 14:00"));
      reference->setPlaceholderText(QStringLiteral("vrijdag 14:00"));
      editor->setSelection(c.selectionStart, c.selectionLength);
      reference->setSelection(c.selectionStart, c.selectionLength);
      // Both grabs are brought to the same format, as images in different formats don't compare
      // equal even when they look the same. A grab contains only the widget itself, so their
      // different places in the window don't matter.
      const QImage ours = editor->grab().toImage().convertToFormat(QImage::Format_ARGB32);
      const QImage theirs = reference->grab().toImage().convertToFormat(QImage::Format_ARGB32);
      EXPECT_EQ(ours, theirs);
    }
  }
  // The caret, right after the focus came.
  editor->setCursorPosition(5);
  reference->setCursorPosition(5);
  editor->setFocus();
  // Grabbed before the focus moves on, because only one widget can have it and the editor's caret
  // goes when the reference takes over. Each picture is made straight after its own setFocus,
  // while the caret is still in the visible phase of its blinking.
  const QImage ours = editor->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  reference->setFocus();
  const QImage theirs = reference->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(ours, theirs);
}

}  // namespace
}  // namespace quorvel
