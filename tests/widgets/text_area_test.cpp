/*
 * Types, pastes and clicks in a TextArea to check its height, signals, length limit, read-only
 * form and focus ring. The fixture puts it above a TextField in one column, so that Tab and clicks
 * have somewhere to go when they leave it. Keys and pastes go to the inner editor, while text,
 * limits and signals belong to the area around it. After a change of text, settle() has to run
 * before a height is read.
 */
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "app/theme/app_palette.h"
#include "app/widgets/text/text_area.h"
#include "app/widgets/text/text_field.h"
#include "tests/support/qstring_printer.h"
#include "tests/widgets/kit_fixture.h"

namespace quorvel {
namespace {

using test::KitTest;

class TextAreaTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    auto* column = new QVBoxLayout(&window);
    area = new TextArea(&window);
    column->addWidget(area);
    other = new TextField(QStringLiteral("Titel"), TextField::Mode::text, &window);
    column->addWidget(other);
    // The stretch takes the spare height, so the area's height is its own and not what the window
    // had left.
    column->addStretch();
    showWindow();
  }

  // Lets posted events, such as a layout request, come through and then applies the column's
  // layout at once. Heights read before this can still be those of the old text.
  void settle() {
    QCoreApplication::processEvents();
    window.layout()->activate();
  }
  TextArea* area = nullptr;
  TextField* other = nullptr;
};

TEST_F(TextAreaTest, GrowsWithItsTextUpToFourLinesAndThenScrolls) {
  const QString word = QStringLiteral("boodschappen ");
  struct Case {
    QString text;
    // 0 where the number of lines depends on the width; the test then compares two widths instead.
    int lines;
    bool scrolls;
  } cases[] = {
      {QString(), 1, false},
      {QStringLiteral("melk\nbrood"), 2, false},
      {QStringLiteral("1\n2\n3\n4"), 4, false},
      {QStringLiteral("1\n2\n3\n4\n5\n6\n7"), 4, true},
      {word.repeated(12), 0, false},  // wraps: more lines at a narrow width than at a wide one
  };
  settle();
  const int oneLine = area->editor()->height();
  ASSERT_GT(oneLine, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    area->setText(c.text);
    settle();
    EXPECT_EQ(area->height(), area->heightForWidth(area->width()));
    if (c.lines > 0) {
      EXPECT_NEAR(area->editor()->height(), oneLine * c.lines, c.lines);
    } else {
      EXPECT_GT(area->heightForWidth(200), area->heightForWidth(900));
    }
    EXPECT_EQ(area->editor()->verticalScrollBar()->maximum() > 0, c.scrolls);
  }
  // Every shown line is whole: nothing scrolls at exactly the limit.
  area->setText(QStringLiteral("1\n2\n3\n4"));
  settle();
  EXPECT_EQ(area->editor()->verticalScrollBar()->maximum(), 0);
}

TEST_F(TextAreaTest, EnterSubmitsShiftEnterBreaksTheLineAndLeavingFinishes) {
  QSignalSpy submitted(area, &TextArea::submitted);
  QSignalSpy finished(area, &TextArea::editingFinished);
  area->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(area->editor(), QStringLiteral("eerst"));
  QTest::keyClick(area->editor(), Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(area->editor(), QStringLiteral("dan"));
  QTest::keyClick(area->editor(), Qt::Key_Return);
  // The keypad's Enter is a key of its own in Qt and has to submit too. The first submit leaves
  // the text standing.
  QTest::keyClick(area->editor(), Qt::Key_Enter, Qt::KeypadModifier);
  ASSERT_EQ(submitted.count(), 2);
  EXPECT_EQ(submitted.at(0).at(0).toString(), QStringLiteral("eerst\ndan"));
  EXPECT_EQ(area->text(), QStringLiteral("eerst\ndan"));

  // State that arrives while the user types waits until they have left.
  area->showText(QStringLiteral("van de server"));
  EXPECT_EQ(area->text(), QStringLiteral("eerst\ndan"));
  QTest::keyClick(area->editor(), Qt::Key_Tab);  // Tab moves on, it types no tab
  EXPECT_TRUE(other->isFocused());
  ASSERT_EQ(finished.count(), 1);
  // What is handed over is the typed text, not the one offered during the typing.
  EXPECT_EQ(finished.at(0).at(0).toString(), QStringLiteral("eerst\ndan"));
  area->showText(QStringLiteral("van de server"));
  EXPECT_EQ(area->text(), QStringLiteral("van de server"));

  // A click elsewhere leaves the field too.
  QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(4, 4));
  // The click went to the area itself and not to its editor, and must still bring the focus in.
  // Nothing is typed before leaving, yet editingFinished comes again.
  EXPECT_TRUE(area->isFocused());
  QTest::mouseClick(other, Qt::LeftButton);
  EXPECT_EQ(finished.count(), 2);
}

TEST_F(TextAreaTest, TakesOnlyPlainTextAndNeverMoreThanItsMaximum) {
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
  struct Case {
    const char* name;
    QString before;
    QString put;
    // Counted in UTF-16 units, with 0 for no limit. In the third case 3 + 2 + 2 = 7 units are too
    // many for 6; stopping at 6 would split the second pair, so 5 remain.
    int max;
    QString after;
  } cases[] = {
      {"room enough", QStringLiteral("ab"), QStringLiteral("cd"), 10, QStringLiteral("abcd")},
      {"what comes in gives way", QStringLiteral("ab"), QStringLiteral("cdefgh"), 5, QStringLiteral("abcde")},
      {"no half of a pair", QStringLiteral("abc"), smile + smile, 6, QStringLiteral("abc") + smile},
      {"a pair that just fits", QStringLiteral("abc"), smile, 5, QStringLiteral("abc") + smile},
      {"a pair one unit short", QStringLiteral("abcd"), smile, 5, QStringLiteral("abcd")},
      {"no limit", QStringLiteral("ab"), QString(300, u'x'), 0, QStringLiteral("ab") + QString(300, u'x')},
  };
  area->setFocus(Qt::TabFocusReason);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The limit of the case before must be lifted first, or it could cut this case's starting
    // text.
    area->setMaxLength(0);
    area->setText(c.before);
    area->setMaxLength(c.max);
    area->editor()->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(c.put);
    // Made after the text is set, so the signals checked below come from the paste. Even where
    // nothing fits and the text ends as it was, one has to come.
    QSignalSpy changes(area, &TextArea::textChanged);
    area->editor()->paste();
    EXPECT_EQ(area->text(), c.after);
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last().at(0).toString(), c.after);  // listeners never see the uncut text last
    // Typing at the end follows the same rule.
    if (c.max > 0) {
      QTest::keyClicks(area->editor(), QStringLiteral("zz"));
      EXPECT_EQ(area->text(), (c.after + QStringLiteral("zz")).left(c.max));
    }
  }

  // Formatted text comes in as its plain text; something without text does not come in at all.
  area->setMaxLength(0);
  area->setText({});
  auto* rich = new QMimeData;
  rich->setHtml(QStringLiteral("<b>Vet</b> en <i>schuin</i>"));
  rich->setText(QStringLiteral("Vet en schuin"));
  // The clipboard takes ownership of the data, so it is not deleted here.
  QApplication::clipboard()->setMimeData(rich);
  area->editor()->paste();
  EXPECT_EQ(area->text(), QStringLiteral("Vet en schuin"));
  QTextCursor inside(area->editor()->document());
  // Position 2 is inside the word that the HTML makes bold.
  inside.setPosition(2);
  EXPECT_NE(inside.charFormat().fontWeight(), QFont::Bold);
  auto* picture = new QMimeData;
  picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
  QApplication::clipboard()->setMimeData(picture);
  area->editor()->paste();
  EXPECT_EQ(area->text(), QStringLiteral("Vet en schuin"));

  // A lower maximum cuts what stands there, and setText is cut alike.
  area->setMaxLength(3);
  EXPECT_EQ(area->text(), QStringLiteral("Vet"));
  // Four units against a maximum of 3: the pair goes as a whole.
  area->setText(QStringLiteral("ab") + smile);
  EXPECT_EQ(area->text(), QStringLiteral("ab"));
}

TEST_F(TextAreaTest, ReadOnlyFormShowsItsHintCanBeSelectedAndSendsNothing) {
  QSignalSpy submitted(area, &TextArea::submitted);
  QSignalSpy finished(area, &TextArea::editingFinished);
  area->setReadOnly(true);
  area->setHint(QStringLiteral("Geen beschrijving"));
  EXPECT_EQ(area->editor()->placeholderText(), QStringLiteral("Geen beschrijving"));
  area->setText(QStringLiteral("Offerte nakijken"));
  area->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(area->editor(), QStringLiteral("xyz"));
  QTest::keyClick(area->editor(), Qt::Key_Return);
  // Leaving with Tab would report editingFinished in the editable form; here the count stays at 0.
  QTest::keyClick(area->editor(), Qt::Key_Tab);
  EXPECT_EQ(area->text(), QStringLiteral("Offerte nakijken"));
  EXPECT_TRUE(area->editor()->textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_EQ(submitted.count(), 0);
  EXPECT_EQ(finished.count(), 0);

  area->setReadOnly(false);
  area->setFocus(Qt::TabFocusReason);
  area->editor()->moveCursor(QTextCursor::End);
  QTest::keyClicks(area->editor(), QStringLiteral("!"));
  EXPECT_EQ(area->text(), QStringLiteral("Offerte nakijken!"));
}

// The ring comes with Tab and goes with a click into the area, though the focus stays in it.
TEST_F(TextAreaTest, ItsFocusRingFollowsTheKeyboardOnly) {
  const auto ringShown = [&] {
    // Events that follow a focus change are let through before the picture is taken. The pixel
    // read is the middle of the top edge, where the ring has to show.
    QCoreApplication::processEvents();
    const QImage picture = area->grab().toImage();
    return picture.pixelColor(area->width() / 2, 0) == AppPalette::of(area).accent;
  };
  // Starting in the other field lets the area get its focus from the keyboard.
  other->lineEdit()->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(other->lineEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(area->editor()->hasFocus());
  EXPECT_TRUE(ringShown());
  // A QPlainTextEdit takes its mouse events on the viewport.
  QTest::mouseClick(area->editor()->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_TRUE(area->editor()->hasFocus());
  EXPECT_FALSE(ringShown());
  // Typing brings the ring back without the focus having moved.
  QTest::keyClick(area->editor(), Qt::Key_A);
  EXPECT_TRUE(ringShown());
}

}  // namespace
}  // namespace quorvel
