#include "app/theme/motion.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/keys/global_shortcuts.h"
#include "app/widgets/keys/key_dispatcher.h"
#include "app/widgets/keys/text_field_focus.h"
#include "app/widgets/text/line_editor.h"
#include "tests/support/widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace quorvel {
namespace {

using test::showActive;

// A window with a navigator, a root layer around it and a first page holding a line edit.
class KeyboardLayers : public ::testing::Test {
protected:
  void SetUp() override {
    motion::setDurationScale(0);
    window = std::make_unique<QWidget>();
    window->resize(640, 480);
    navigator = new Navigator(window.get());
    navigator->setGeometry(window->rect());
    root = new GlobalShortcuts(
        window.get(),
        {
            {.character = QStringLiteral("i"), .callback = [this] { ++quickAdd; }},
            {.key = Qt::Key_K, .control = true, .callback = [this] { ++search; }, .allowWhileTyping = true},
            {.key = Qt::Key_Z, .control = true, .callback = [this] { ++undo; }},
            {.character = QStringLiteral("?"), .callback = [this] { ++help; }},
        },
        false);
    page = new QWidget;
    auto* column = new QVBoxLayout(page);
    field = new QLineEdit(page);
    field->setObjectName(QStringLiteral("field"));
    column->addWidget(field);
    button = new QPushButton(QStringLiteral("Knop"), page);
    column->addWidget(button);
    new GlobalShortcuts(page, {{.character = QStringLiteral("n"), .callback = [this] { ++newCard; }}}, true);
    navigator->pushPage(page);
    showActive(window.get());
  }

  std::unique_ptr<QWidget> window;
  Navigator* navigator = nullptr;
  GlobalShortcuts* root = nullptr;
  QWidget* page = nullptr;
  QLineEdit* field = nullptr;
  QPushButton* button = nullptr;
  int quickAdd = 0, search = 0, undo = 0, help = 0, newCard = 0;
};

TEST_F(KeyboardLayers, TypingInALineEditKeepsCharactersWhileCtrlKStillFires) {
  field->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), field);
  QTest::keyClicks(field, QStringLiteral("in"));
  EXPECT_EQ(field->text(), QStringLiteral("in"));
  EXPECT_EQ(quickAdd, 0);
  EXPECT_EQ(newCard, 0);

  QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(search, 1);
  // Ctrl+Z goes to the field, which undoes its own typing.
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(undo, 0);
  EXPECT_EQ(field->text(), QString());

  // Outside the field the character fires its binding and goes nowhere else.
  button->setFocus();
  QTest::keyClick(button, Qt::Key_I);
  QTest::keyClick(button, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(quickAdd, 1);
  EXPECT_EQ(undo, 1);
  EXPECT_EQ(field->text(), QString());
}

TEST_F(KeyboardLayers, OnePressReachesEachHandlerOnce) {
  int offered = 0;
  auto counting = KeyDispatcher::instance().add([&](const QKeyEvent& e, Qt::KeyboardModifiers) {
    if (e.type() == QEvent::KeyPress) ++offered;
    return false;
  });
  // A plain focusable widget ignores the key, so Qt hands it on to every parent in turn.
  auto* deep = new QWidget(page);
  deep->setFocusPolicy(Qt::StrongFocus);
  deep->show();
  deep->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), deep);

  QTest::keyClick(deep, Qt::Key_X);
  EXPECT_EQ(offered, 1);
  // Through the window, as the platform delivers it.
  QTest::keyClick(window->windowHandle(), Qt::Key_X);
  EXPECT_EQ(offered, 2);
  QTest::keyClick(window->windowHandle(), Qt::Key_I);
  EXPECT_EQ(offered, 3);
  EXPECT_EQ(quickAdd, 1);

  // A held key fires once.
  QTest::keyPress(deep, Qt::Key_N);
  QTest::sendKeyEvent(QTest::KeyAction::Press, deep, Qt::Key_N, QStringLiteral("n"), Qt::NoModifier);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"), true);
  QApplication::sendEvent(deep, &repeat);
  QTest::keyRelease(deep, Qt::Key_N);
  EXPECT_EQ(newCard, 2);  // the two presses, not the repeat
}

TEST_F(KeyboardLayers, ADialogOverThePageSilencesThePageLayerButNotTheRoot) {
  button->setFocus();
  QTest::keyClick(button, Qt::Key_N);
  EXPECT_EQ(newCard, 1);

  auto* dialog = new QPushButton(QStringLiteral("Oké"));
  navigator->pushPopup(dialog);
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  QTest::keyClick(focused, Qt::Key_N);
  QTest::keyClick(focused, Qt::Key_Question, Qt::ShiftModifier);
  EXPECT_EQ(newCard, 1);
  EXPECT_EQ(help, 1);

  navigator->pop();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);
  EXPECT_EQ(newCard, 2);
}

// The top route's layers are offered a key first, then the routes below, then the root's; the first
// binding that takes it ends it, and a key nobody takes reaches the focused control.
TEST_F(KeyboardLayers, TheTopRoutesLayerTakesAKeyBeforeTheRootsAndTheRestReachesTheControl) {
  int rootN = 0, boardN = 0, dialogN = 0;
  // Registered before the board's layer, so only the order of the routes puts the board first.
  new GlobalShortcuts(window.get(), {{.character = QStringLiteral("n"), .callback = [&] { ++rootN; }}}, false);
  auto* board = new QWidget;
  auto* boardColumn = new QVBoxLayout(board);
  auto* boardButton = new QPushButton(QStringLiteral("Bord"), board);
  boardColumn->addWidget(boardButton);
  auto* boardField = new QLineEdit(board);
  boardColumn->addWidget(boardField);
  new GlobalShortcuts(board, {{.character = QStringLiteral("n"), .callback = [&] { ++boardN; }}}, true);
  navigator->pushPage(board);

  boardButton->setFocus();
  QTest::keyClick(boardButton, Qt::Key_N);
  EXPECT_EQ(boardN, 1);
  EXPECT_EQ(rootN, 0);
  EXPECT_EQ(newCard, 0);  // the page below stays silent

  // A dialog with a layer of its own over the board: the dialog's layer first.
  auto* dialog = new QWidget;
  auto* dialogColumn = new QVBoxLayout(dialog);
  auto* dialogField = new QLineEdit(dialog);
  dialogColumn->addWidget(dialogField);
  auto* dialogButton = new QPushButton(QStringLiteral("Oké"), dialog);
  dialogColumn->addWidget(dialogButton);
  new GlobalShortcuts(dialog, {{.character = QStringLiteral("n"), .callback = [&] { ++dialogN; }}}, true);
  navigator->pushPopup(dialog);
  dialogButton->setFocus();
  QTest::keyClick(dialogButton, Qt::Key_N);
  EXPECT_EQ(dialogN, 1);
  EXPECT_EQ(boardN, 1);
  EXPECT_EQ(rootN, 0);

  // Keys no layer takes, and a binding passed over while typing, reach the focused field.
  dialogField->setFocus();
  QTest::keyClicks(dialogField, QStringLiteral("xn"));
  EXPECT_EQ(dialogField->text(), QStringLiteral("xn"));
  EXPECT_EQ(dialogN, 1);
  EXPECT_EQ(rootN, 0);

  // The covered board's layer is silent, so the root's binding takes the key.
  navigator->pop();
  navigator->pushPopup(new QPushButton(QStringLiteral("Alleen")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);
  EXPECT_EQ(boardN, 1);
  EXPECT_EQ(rootN, 1);
  navigator->pop();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);
  EXPECT_EQ(boardN, 2);
  EXPECT_EQ(rootN, 1);
  EXPECT_TRUE(boardField->text().isEmpty());
}

TEST_F(KeyboardLayers, KeysWaitWhileANativePopupIsOpen) {
  auto* combo = new QComboBox(page);
  combo->addItems({QStringLiteral("een"), QStringLiteral("twee")});
  combo->show();
  combo->setFocus();
  combo->showPopup();
  test::waitUntil([] { return QApplication::activePopupWidget() != nullptr; });
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_I);
  EXPECT_EQ(quickAdd, 0);
  combo->hidePopup();
  test::waitUntil([] { return QApplication::activePopupWidget() == nullptr; });
  QTest::keyClick(combo, Qt::Key_I);
  EXPECT_EQ(quickAdd, 1);
}

TEST_F(KeyboardLayers, AltGrHeldSilencesCharacterBindings) {
  button->setFocus();
  // Some keyboards report the character typed with AltGr with no modifier at all.
  QKeyEvent altGrDown(QEvent::KeyPress, Qt::Key_AltGr, Qt::NoModifier);
  QApplication::sendEvent(button, &altGrDown);
  QTest::sendKeyEvent(QTest::KeyAction::Click, button, Qt::Key_Question, QStringLiteral("?"), Qt::NoModifier);
  QKeyEvent altGrUp(QEvent::KeyRelease, Qt::Key_AltGr, Qt::NoModifier);
  QApplication::sendEvent(button, &altGrUp);
  EXPECT_EQ(help, 0);
  QTest::sendKeyEvent(QTest::KeyAction::Click, button, Qt::Key_Question, QStringLiteral("?"), Qt::NoModifier);
  EXPECT_EQ(help, 1);
}

TEST_F(KeyboardLayers, TypingMeansAnEditableTextHasTheFocus) {
  auto* readOnlyText = new QTextEdit(page);
  readOnlyText->setReadOnly(true);
  auto* text = new QTextEdit(page);
  auto* plain = new QPlainTextEdit(page);
  auto* spin = new QSpinBox(page);
  auto* readOnlySpin = new QSpinBox(page);
  readOnlySpin->setReadOnly(true);
  auto* editableCombo = new QComboBox(page);
  editableCombo->setEditable(true);
  auto* combo = new QComboBox(page);
  auto* readOnlyField = new QLineEdit(page);
  readOnlyField->setReadOnly(true);
  auto* longLine = new LineEditor(page);
  const std::pair<QWidget*, bool> cases[] = {
      {field, true},  {readOnlyField, false}, {text, true},          {readOnlyText, false},
      {plain, true},  {spin, true},           {readOnlySpin, false}, {editableCombo, true},
      {combo, false}, {button, false},        {longLine, true},
  };
  for (const auto& [widget, typing] : cases) {
    widget->show();
    widget->setFocus();
    ASSERT_TRUE(widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget()))
        << widget->metaObject()->className();
    EXPECT_EQ(isTypingInTextField(), typing) << widget->metaObject()->className();
  }
}

}  // namespace
}  // namespace quorvel
