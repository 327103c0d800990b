/*
 * Exercises the basic controls and text widgets: switch, focus ring, page states, button, chip,
 * label and text field. Most tests build a widget inside the fixture's window, show it, send it
 * real key and mouse events, and then read its state and the signals it emitted. The size hint and
 * label tests need no window. Small helper classes stand in for a bare button and for a screen
 * that renders from state, so that focus and typed text can be checked across renders.
 */
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <algorithm>

#include "app/widgets/controls/button.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/controls/quorvel_spinner.h"
#include "app/widgets/controls/switch.h"
#include "app/widgets/layout/page_states.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_field.h"
#include "tests/widgets/kit_fixture.h"

namespace quorvel {
namespace {

using test::KitTest;

TEST_F(KitTest, SwitchFlipsByClickSpaceAndEnterButNotWhenDisabled) {
  auto* toggle = new Switch(false, &window);
  showWindow();
  QSignalSpy toggled(toggle, &QAbstractButton::toggled);
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_TRUE(toggle->isChecked());
  toggle->setFocus(Qt::TabFocusReason);
  QTest::keyClick(toggle, Qt::Key_Space);
  EXPECT_FALSE(toggle->isChecked());
  QTest::keyClick(toggle, Qt::Key_Return);
  EXPECT_TRUE(toggle->isChecked());
  // The switch starts off, so click, Space and Return take it to on, off and on, and the third
  // signal carries true.
  ASSERT_EQ(toggled.count(), 3);
  EXPECT_EQ(toggled.at(2).at(0).toBool(), true);

  toggle->setEnabled(false);
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_TRUE(toggle->isChecked());
  // Still three: a click on the disabled switch neither flips it nor emits.
  EXPECT_EQ(toggled.count(), 3);
}

// A button that draws nothing: the tests ask for the state of the ring and never look at pixels.
class PlainFocusRingButton final : public FocusRingButton {
public:
  using FocusRingButton::FocusRingButton;

protected:
  void paintEvent(QPaintEvent*) override {}
};

TEST_F(KitTest, TheFocusRingFollowsFocusByKeyboardOnly) {
  auto* first = new PlainFocusRingButton(&window);
  // The same rules are checked on a plain QWidget, since the focus tracking is a template over its
  // base class.
  auto* second = new KeyboardFocusAware<QWidget>(&window);
  second->move(0, 40);
  first->setFocusPolicy(Qt::StrongFocus);
  second->setFocusPolicy(Qt::StrongFocus);
  showWindow();
  // Focus moves between the two, so each row's focus is new.
  second->setFocus(Qt::OtherFocusReason);
  struct Row {
    Qt::FocusReason reason;
    bool ring;
  };
  for (const Row& row :
       {Row{Qt::TabFocusReason, true}, Row{Qt::BacktabFocusReason, true}, Row{Qt::ShortcutFocusReason, true},
        Row{Qt::MouseFocusReason, false}, Row{Qt::OtherFocusReason, false}}) {
    SCOPED_TRACE(int(row.reason));
    // The focus is on `second` at the start of each row, so this is a real focus change and its
    // reason gets delivered.
    first->setFocus(row.reason);
    EXPECT_EQ(first->hasKeyboardFocus(), row.ring);
    second->setFocus(row.reason);
    EXPECT_EQ(second->hasKeyboardFocus(), row.ring);
    // Leaving takes the ring along.
    EXPECT_FALSE(first->hasKeyboardFocus());
  }
  QTest::mouseClick(first, Qt::LeftButton);
  EXPECT_TRUE(first->hasFocus());
  EXPECT_FALSE(first->hasKeyboardFocus());
  // A held modifier is no keyboard use; any other key brings the ring back where the focus is,
  // and the next click takes it away again, even where it moves no focus.
  QTest::keyClick(first, Qt::Key_Shift);
  EXPECT_FALSE(showsFocusRing(first));
  QTest::keyClick(first, Qt::Key_A);
  EXPECT_TRUE(first->hasKeyboardFocus());
  EXPECT_TRUE(showsFocusRing(first));
  // Lands on the bare window, away from both widgets. The focus stays where it was, so the ring
  // has to react to the press itself and not to a focus event.
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(390, 290));
  EXPECT_TRUE(first->hasFocus());
  EXPECT_FALSE(showsFocusRing(first));
}

TEST_F(KitTest, PageStatesShowLoadingThenTheFailureTextThenTheOwnersPages) {
  auto* states = new PageStates(QStringLiteral("boards"), {.spinner = 40, .failureTone = Tone::danger}, &window);
  auto* content = new QWidget;
  states->addWidget(content);
  showWindow();
  // Adding a page does not show it: loading stays current until the owner switches or a failure is
  // shown.
  EXPECT_TRUE(states->isLoading());
  EXPECT_TRUE(states->findChild<QuorvelSpinner*>(QStringLiteral("boards-loading"))->isVisible());
  EXPECT_EQ(states->spinner()->sizeHint(), QSize(40, 40));

  states->showFailure(QStringLiteral("Kon borden niet laden: weg"));
  auto* failure = states->findChild<PlainLabel*>(QStringLiteral("boards-error"));
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(states->currentWidget(), failure);
  EXPECT_EQ(failure->text(), QStringLiteral("Kon borden niet laden: weg"));
  EXPECT_EQ(failure->tone(), Tone::danger);
  // Failure texts can carry words from outside, so markup in them has to show as typed.
  EXPECT_EQ(failure->textFormat(), Qt::PlainText);

  states->setCurrentWidget(content);
  EXPECT_FALSE(states->isLoading());
  states->showLoading();
  EXPECT_TRUE(states->isLoading());
}

TEST_F(KitTest, PageStatesThatFitTheShownPageTakeItsHeightInAColumn) {
  showWindow();
  for (const bool fit : {true, false}) {
    SCOPED_TRACE(fit ? "fitting the shown page" : "as large as the largest page");
    // Lives on the stack although it has a parent: it is destroyed at the end of each round,
    // before the window, and takes itself off the window's list of children.
    QWidget area(&window);
    area.setGeometry(0, 0, 400, 300);
    auto* column = new QVBoxLayout(&area);
    column->setContentsMargins(0, 0, 0, 0);
    auto* states = new PageStates(QStringLiteral("sheet"), {.minimumHeight = 120, .fitShownPage = fit}, &area);
    column->addWidget(states);
    // The stretch takes up the spare height. Without it the page states could be given all 300
    // pixels, and their own wish would not show.
    column->addStretch(1);
    auto* content = new QWidget;
    content->setFixedHeight(200);
    states->addWidget(content);
    area.show();
    // Layout changes are posted as events, so they are delivered and the column laid out before
    // the height is read.
    const auto heightNow = [&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      column->activate();
      return states->height();
    };
    // The loading page is showing: fitted, it falls back to the minimum of 120; otherwise the
    // hidden content page of 200 sets the height.
    EXPECT_EQ(heightNow(), fit ? 120 : 200);
    if (!fit) continue;
    states->setCurrentWidget(content);
    EXPECT_EQ(heightNow(), 200);
    // A failure that wraps over more lines than the page is tall.
    states->showFailure(QStringLiteral("Kon het bord niet laden, want de server gaf geen antwoord. ").repeated(12));
    // The area is 400 wide and the column has no margins, so the label wraps at 400.
    const int wrapped = std::max(120, states->failure()->heightForWidth(400));
    // Guards the test itself: the text has to need more than the content page's 200, or the next
    // check could pass on the old height.
    ASSERT_GT(wrapped, 200);
    EXPECT_EQ(heightNow(), wrapped);
    states->showLoading();
    // The height goes down again too, so a tall page leaves nothing behind.
    EXPECT_EQ(heightNow(), 120);
  }
}

TEST_F(KitTest, BusyButtonIsDisabledAndShowsASpinnerInsteadOfItsLabel) {
  auto* button = new Button(ButtonKind::filled, QStringLiteral("Inloggen"), &window);
  button->resize(button->sizeHint());
  showWindow();
  QSignalSpy clicks(button, &QAbstractButton::clicked);
  button->setFocus(Qt::TabFocusReason);
  QTest::keyClick(button, Qt::Key_Return);
  EXPECT_EQ(clicks.count(), 1);

  button->setBusy(true);
  EXPECT_FALSE(button->isEnabled());
  auto* spinner = button->findChild<QuorvelSpinner*>();
  ASSERT_NE(spinner, nullptr);
  EXPECT_TRUE(spinner->isVisible());
  EXPECT_EQ(spinner->width(), 20);
  QTest::mouseClick(button, Qt::LeftButton);
  // The one click is the Return from before; the click on the busy button adds none.
  EXPECT_EQ(clicks.count(), 1);

  button->setBusy(false);
  EXPECT_TRUE(button->isEnabled());
  // The spinner is read after the busy state ends, so the button has to hide it and not delete it
  // on the spot.
  EXPECT_FALSE(spinner->isVisible());
}

TEST(KitSizeHints, ChipsAndButtonsMeasureTheirTextAgainAfterItChanges) {
  // The text's advance is kept between layout questions: a new text must not keep the old width.
  OptionChip chip(QStringLiteral("Laag"), false, std::nullopt);
  Button button(ButtonKind::text, QStringLiteral("Terug"));
  QAbstractButton* const widgets[] = {&chip, &button};
  for (QAbstractButton* widget : widgets) {
    SCOPED_TRACE(widget->metaObject()->className());
    const QString shortText = widget->text();
    const int before = widget->sizeHint().width();
    widget->setText(shortText + QStringLiteral(" en nog veel meer"));
    // The margin of 40 pixels keeps a rounding difference from passing as a new measurement.
    EXPECT_GT(widget->sizeHint().width(), before + 40);
    widget->setText(shortText);
    // Going back to the short text has to give exactly the first width, so a cached longer advance
    // would fail here.
    EXPECT_EQ(widget->sizeHint().width(), before);
  }
}

TEST(PlainLabel, ShowsOutsideTextAsPlainText) {
  PlainLabel label(QStringLiteral("<b>Boodschappen</b> &amp; <a href='x'>link</a>"));
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
  // Tags and the entity come back character for character: nothing is parsed or unescaped.
  EXPECT_EQ(label.text(), "<b>Boodschappen</b> &amp; <a href='x'>link</a>");
}

// A screen section as screens build them: render(state) refreshes the field and rebuilds a list.
struct FieldState {
  QString text;
  QString error;
  QString helper;
  int rows = 0;
};

// Keeps one field for its whole life while the rows are thrown away and built anew at each render,
// which is the situation in which a field could lose its focus or its typed text.
class FieldScreen : public QWidget {
public:
  explicit FieldScreen(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    field = new TextField(QStringLiteral("Server"), TextField::Mode::password, this);
    field->setTrailing(Icon::eye, QStringLiteral("Toon wachtwoord"));
    column->addWidget(field);
    list = new QWidget(this);
    new QVBoxLayout(list);
    column->addWidget(list);
  }

  void render(const FieldState& state) {
    // showText() offers the state's text and gives way to the user while the field has the focus;
    // setText() is the call used elsewhere to set a text outright.
    field->showText(state.text);
    field->setError(state.error);
    field->setHelper(state.helper);
    // Direct children only: deleting a row also deletes what is inside it, so a recursive list
    // would delete those widgets twice.
    qDeleteAll(list->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // The layout makes each label a child of `list`, which is how the next render finds it for
    // deletion.
    for (int i = 0; i < state.rows; ++i) list->layout()->addWidget(new PlainLabel(QString::number(i)));
  }

  TextField* field;
  QWidget* list;
};

TEST_F(KitTest, TextFieldKeepsTextAndFocusWhenItsScreenRenders) {
  auto* screen = new FieldScreen(&window);
  window.resize(400, 400);
  screen->resize(400, 400);
  screen->render({.text = QStringLiteral("begin"), .rows = 2});
  showWindow();
  EXPECT_EQ(screen->field->text(), "begin");

  screen->field->setFocus(Qt::TabFocusReason);
  // With all selected, the typing replaces "begin" instead of adding to it.
  screen->field->lineEdit()->selectAll();
  QTest::keyClicks(screen->field->lineEdit(), QStringLiteral("geheim"));
  // Taken before the renders: the texts they bring in have other lengths, so replacing the text
  // would likely move the cursor as well.
  const int cursor = screen->field->lineEdit()->cursorPosition();
  screen->render(
      {.text = QStringLiteral("van de server"), .error = QStringLiteral("Vul je wachtwoord in."), .rows = 5});
  screen->render({.text = QStringLiteral("nog eens"), .helper = QStringLiteral("Minstens 10 tekens"), .rows = 1});
  // Showing the password and swapping the trailing icon happen while the user is typing, so they
  // must leave text, focus and cursor alone too.
  screen->field->setPasswordHidden(false);
  screen->field->setTrailing(Icon::eyeSlash, QStringLiteral("Verberg wachtwoord"));

  EXPECT_EQ(screen->field->text(), "geheim");
  EXPECT_EQ(QApplication::focusWidget(), screen->field->lineEdit());
  EXPECT_EQ(screen->field->lineEdit()->cursorPosition(), cursor);
  EXPECT_EQ(screen->field->trailingButton()->toolTip(), "Verberg wachtwoord");

  // Once the user has left the field, state shows again.
  screen->field->lineEdit()->clearFocus();
  screen->render({.text = QStringLiteral("van de server")});
  EXPECT_EQ(screen->field->text(), "van de server");
}

TEST_F(KitTest, PasswordFieldMasksWithDotsUntilShown) {
  auto* field = new TextField(QStringLiteral("Wachtwoord"), TextField::Mode::password, &window);
  showWindow();
  QSignalSpy submitted(field, &TextField::submitted);
  field->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(field->lineEdit(), QStringLiteral("abc"));
  // One bullet, U+2022, for each typed character, whatever mask character the platform style would
  // choose.
  EXPECT_EQ(field->lineEdit()->displayText(), QStringLiteral("\u2022\u2022\u2022"));
  field->setPasswordHidden(false);
  EXPECT_EQ(field->lineEdit()->displayText(), "abc");
  QTest::keyClick(field->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(submitted.count(), 1);

  QSignalSpy trailing(field, &TextField::trailingClicked);
  field->setTrailing(Icon::eye, QStringLiteral("Toon wachtwoord"));
  QTest::mouseClick(field->trailingButton(), Qt::LeftButton);
  EXPECT_EQ(trailing.count(), 1);
  EXPECT_EQ(QApplication::focusWidget(), field->lineEdit());  // typing goes on after the button
}

TEST_F(KitTest, ReadOnlyFieldWrapsLongLinksAndCannotBeTypedInto) {
  // The run of 60 letters has no space to break at, so wrapping has to be able to break inside a
  // word.
  const QString link = QStringLiteral("https://quorvel.example/api/calendars/feed/") + QString(60, u'a') + ".ics";
  auto* field = new TextField(QStringLiteral("Agenda-link"), TextField::Mode::readOnly, &window);
  field->setText(link);
  showWindow();
  // A read-only field has no line edit, so callers have to expect null in this mode; the text sits
  // in a QPlainTextEdit.
  EXPECT_EQ(field->lineEdit(), nullptr);
  EXPECT_GT(field->heightForWidth(220), field->heightForWidth(900));

  auto* viewer = field->findChild<QPlainTextEdit*>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isReadOnly());
  // Selection by mouse stays possible, so the link can still be copied.
  EXPECT_TRUE(viewer->textInteractionFlags() & Qt::TextSelectableByMouse);
  field->setFocus(Qt::TabFocusReason);
  // The keys go straight to the viewer, so it is the viewer itself that has to refuse them.
  QTest::keyClicks(viewer, QStringLiteral("xyz"));
  EXPECT_EQ(field->text(), link);
}

}  // namespace
}  // namespace quorvel
