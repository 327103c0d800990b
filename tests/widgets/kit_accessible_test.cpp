/*
 * Checks what a screen reader gets from the kit's widgets by querying their accessible interfaces
 * directly, with no reader attached. Each test builds widgets under the fixture's window, shows
 * it, and then reads names, roles, states and actions through the small helpers at the top. Where
 * a widget can be operated, the test also triggers the accessible action and looks at the effect
 * on the widget. Widgets are children of the window, which outlives the test body, so only the
 * test about painted items deletes one itself.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "app/widgets/controls/button.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/controls/quorvel_spinner.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/layout/page_states.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_field.h"
#include "tests/support/manual_timers.h"
#include "tests/widgets/kit_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// Switches accessibility on at the first query, so a test can call this without any setup. The
// result goes back unchecked and the helpers below dereference it at once, so pass only widgets
// that have an interface.
QAccessibleInterface* read(QWidget* widget) {
  if (!QAccessible::isActive()) QAccessible::setActive(true);
  return QAccessible::queryAccessibleInterface(widget);
}

QString nameOf(QWidget* widget) { return read(widget)->text(QAccessible::Name); }

// A widget without an action interface gives an empty list, so a contains() check on it fails
// normally instead of dereferencing null.
QStringList actionsOf(QWidget* widget) {
  QAccessibleActionInterface* actions = read(widget)->actionInterface();
  return actions ? actions->actionNames() : QStringList();
}

// A painted row that acts on Return, as the screens' card rows do.
class PaintedRow final : public QWidget {
public:
  // Sets a role but no accessible name, so the name has to be put together from the two labels:
  // "Rapport Q1 afronden" and "te laat" read as one string joined by a comma and a space.
  explicit PaintedRow(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleRole(this, QAccessible::ListItem);
    setAccessiblePressable(this);
    auto* row = new QHBoxLayout(this);
    row->addWidget(new QLabel(QStringLiteral("Rapport Q1 afronden"), this));
    row->addWidget(new QLabel(QStringLiteral("te laat"), this));
  }
  int presses = 0;

protected:
  // Counts Return alone. The accessible press action raises this counter only if it arrives here
  // as a Return key press.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return) ++presses;
  }
};

using KitReading = test::KitTest;

// The roles and states a reader hears for each kind of the kit's controls.
TEST_F(KitReading, ControlsReadWithTheirRolesStatesAndActions) {
  // Both chips start out selected. That makes the later checks on the command chip meaningful: its
  // unchecked state comes from setCommand(true), not from having been built unselected.
  auto* choice = new OptionChip(QStringLiteral("Hoog"), true, std::nullopt, &window);
  auto* command = new OptionChip(QStringLiteral("Plan ze in"), true, std::nullopt, &window);
  command->setCommand(true);
  auto* busy = new Button(ButtonKind::filled, QStringLiteral("Inloggen"), &window);
  auto* spinner = new QuorvelSpinner(32, std::nullopt, &window);
  auto* title = new PlainLabel(QStringLiteral("Jouw borden"), TextStyle::displayLarge, Tone::ink, &window);
  auto* row = new PaintedRow(&window);
  showWindow();

  EXPECT_EQ(read(choice)->role(), QAccessible::CheckBox);
  EXPECT_TRUE(read(choice)->state().checkable);
  EXPECT_TRUE(read(choice)->state().checked);
  EXPECT_TRUE(actionsOf(choice).contains(QAccessibleActionInterface::toggleAction()));
  // The state is read again after the change, so this also shows that it is worked out from the
  // chip's current selection.
  choice->setSelected(false);
  EXPECT_FALSE(read(choice)->state().checked);

  // A command chip looks chosen but only acts.
  EXPECT_EQ(read(command)->role(), QAccessible::PushButton);
  EXPECT_FALSE(read(command)->state().checkable);
  EXPECT_FALSE(read(command)->state().checked);
  EXPECT_EQ(nameOf(command), QStringLiteral("Plan ze in"));
  EXPECT_TRUE(actionsOf(command).contains(QAccessibleActionInterface::pressAction()));
  EXPECT_FALSE(actionsOf(command).contains(QAccessibleActionInterface::toggleAction()));

  // Checked before, during and after, so a busy flag that sticks once set would fail the last
  // line.
  EXPECT_FALSE(read(busy)->state().busy);
  busy->setBusy(true);
  EXPECT_TRUE(read(busy)->state().busy);
  busy->setBusy(false);
  EXPECT_FALSE(read(busy)->state().busy);

  EXPECT_EQ(nameOf(spinner), QStringLiteral("Laden"));
  EXPECT_TRUE(read(spinner)->state().busy);
  EXPECT_EQ(read(title)->role(), QAccessible::Heading);
  EXPECT_EQ(nameOf(title), QStringLiteral("Jouw borden"));
  // Claiming a top-level plain widget must leave its role as Window and not turn it into something
  // else.
  claimAccessible(&window);
  EXPECT_EQ(read(&window)->role(), QAccessible::Window);

  // A painted row without a name of its own is named by what it shows, and presses as Return.
  EXPECT_EQ(read(row)->role(), QAccessible::ListItem);
  EXPECT_EQ(nameOf(row), QStringLiteral("Rapport Q1 afronden, te laat"));
  // The whole route is exercised here: accessible press, Return key, keyPressEvent, and one count
  // for one action.
  read(row)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(row->presses, 1);

  setAccessibleSelected(row, true);
  EXPECT_TRUE(read(row)->state().selectable);
  EXPECT_TRUE(read(row)->state().selected);
  setAccessibleSelected(row, false);
  EXPECT_FALSE(read(row)->state().selected);
}

// Three fields cover the order in which an editor gets its name: a name set on the editor itself
// wins, then the field's label, and the hint serves only when the label is empty. The label case
// is repeated after setLabel, so the name has to follow later changes too.
TEST_F(KitReading, AFieldsEditorIsNamedByItsLabelOrElseItsHint) {
  auto* labelled = new TextField(QStringLiteral("E-mailadres"), TextField::Mode::text, &window);
  auto* hinted = new TextField(QString(), TextField::Mode::text, &window);
  hinted->setHint(QStringLiteral("Zoek op titel, tekst of #label"));
  auto* named = new TextField(QStringLiteral("Naam"), TextField::Mode::text, &window);
  named->editor()->setAccessibleName(QStringLiteral("Naam van het bord"));
  showWindow();

  EXPECT_EQ(nameOf(labelled->editor()), QStringLiteral("E-mailadres"));
  labelled->setLabel(QStringLiteral("Wachtwoord"));
  EXPECT_EQ(nameOf(labelled->editor()), QStringLiteral("Wachtwoord"));
  EXPECT_EQ(nameOf(hinted->editor()), QStringLiteral("Zoek op titel, tekst of #label"));
  // A name the screen gave stays.
  named->setLabel(QStringLiteral("Titel"));
  EXPECT_EQ(nameOf(named->editor()), QStringLiteral("Naam van het bord"));
}

TEST_F(KitReading, ReturnPressesAChipAsSpaceDoes) {
  auto* chip = new OptionChip(QStringLiteral("Morgen"), false, std::nullopt, &window);
  showWindow();
  chip->setFocus(Qt::TabFocusReason);
  QSignalSpy tapped(chip, &OptionChip::tapped);
  QTest::keyClick(chip, Qt::Key_Return);
  QTest::keyClick(chip, Qt::Key_Enter);
  QTest::keyClick(chip, Qt::Key_Space);
  // One tap for each of the three keys. A chip that acted on both the press and the release of a
  // key would give more than three.
  EXPECT_EQ(tapped.count(), 3);
}

// A widget that paints its items reads them as its children, ahead of its child widgets, placed
// where it paints them; a reader that keeps one keeps it while the items stand.
TEST_F(KitReading, PaintedItemsReadAsChildrenAheadOfTheWidgetsAndPressByTheirIndex) {
  auto* canvas = new QWidget(&window);
  // The canvas sits away from the window's corner, so an item rectangle mapped from the window
  // instead of from the canvas would be off by (10, 20).
  canvas->setGeometry(10, 20, 300, 100);
  auto* button = new Button(ButtonKind::text, QStringLiteral("Vandaag"), canvas);
  button->move(200, 60);
  showWindow();
  std::vector<int> pressed;
  // Keeps a reference to the local vector. That holds because the canvas, which is given this
  // callback, is deleted before the test returns.
  const auto press = [&pressed](int index) { pressed.push_back(index); };
  // Sets no role and no pressable flag, which is why it reads as StaticText and offers no actions
  // further down.
  const AccessibleItem hour{.name = QStringLiteral("06:00"), .rect = {0, 0, 40, 14}};
  const AccessibleItem bead{.name = QStringLiteral("Rapport Q1 afronden, 10:30 tot 12:00"),
                            .role = QAccessible::ListItem,
                            .rect = {50, 30, 20, 20},
                            .pressable = true,
                            .checked = true};
  setAccessibleItems(canvas, {hour, bead}, press);

  QAccessibleInterface* reading = read(canvas);
  // Two items and one button. This has to be an assertion that stops the test, because the
  // children are dereferenced right after it.
  ASSERT_EQ(reading->childCount(), 3);
  QAccessibleInterface* first = reading->child(0);
  QAccessibleInterface* second = reading->child(1);
  EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("06:00"));
  EXPECT_EQ(first->role(), QAccessible::StaticText);
  EXPECT_EQ(second->role(), QAccessible::ListItem);
  EXPECT_TRUE(second->state().checked);
  EXPECT_EQ(reading->child(2), read(button));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(reading->indexOfChild(reading->child(i)), i);
    EXPECT_EQ(reading->child(i)->parent(), reading);
  }
  // Item rectangles are given in canvas coordinates but read in screen coordinates: (50, 30) goes
  // through mapToGlobal while the size stays 20 by 20. The hit tests below use the same screen
  // coordinates.
  EXPECT_EQ(second->rect(), QRect(canvas->mapToGlobal(QPoint(50, 30)), QSize(20, 20)));
  EXPECT_EQ(reading->childAt(second->rect().center().x(), second->rect().center().y()), second);
  EXPECT_EQ(reading->childAt(read(button)->rect().center().x(), read(button)->rect().center().y()), read(button));

  EXPECT_TRUE(first->actionInterface()->actionNames().isEmpty());
  // The callback gets the item's position in the list, so the bead, second of two, reports 1.
  second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(pressed, std::vector<int>{1});

  // The same items again keep what a reader holds; fewer drop those beyond them.
  setAccessibleItems(canvas, {hour, bead}, press);
  EXPECT_EQ(reading->child(1), second);
  // The id is taken while the interface still exists. After the list shrinks the pointer may no
  // longer be used, but looking up a stale id just gives null.
  const QAccessible::Id gone = QAccessible::uniqueId(second);
  setAccessibleItems(canvas, {bead}, press);
  ASSERT_EQ(reading->childCount(), 2);
  // An interface belongs to an index, not to an item's content: the one that read "06:00" at index
  // 0 stays and now reads the bead's name, while the one at index 1 is gone. The button moves from
  // index 2 to 1.
  EXPECT_EQ(reading->child(0), first);
  EXPECT_EQ(first->text(QAccessible::Name), bead.name);
  EXPECT_EQ(QAccessible::accessibleInterface(gone), nullptr);
  EXPECT_EQ(reading->indexOfChild(read(button)), 1);

  // The items go with their widget.
  const QAccessible::Id kept = QAccessible::uniqueId(first);
  delete canvas;
  EXPECT_EQ(QAccessible::accessibleInterface(kept), nullptr);
}

// Offscreen no bridge listens, so what a reader would be told is read off the notification itself:
// its role and the text it now carries.
TEST_F(KitReading, MessagesAndPageFailuresReadAsNotificationsCarryingTheirText) {
  test::ManualTimers timers;
  auto* bar = new MessageBar(&window, timers);
  auto* states = new PageStates(QStringLiteral("page"), {}, &window);
  showWindow();
  QAccessible::setActive(true);
  EXPECT_EQ(read(bar)->role(), QAccessible::Notification);
  bar->showMessage({.text = QStringLiteral("Kaart verwijderd"), .duration = 4s});
  bar->showMessage({.text = QStringLiteral("Kaart verplaatst"), .duration = 4s});
  // The second message waits behind the first. Time moves only through advance(), so the switch
  // happens exactly when the first message's 4 seconds are used up.
  EXPECT_EQ(nameOf(bar), QStringLiteral("Kaart verwijderd"));
  timers.advance(4s);
  EXPECT_EQ(nameOf(bar), QStringLiteral("Kaart verplaatst"));

  EXPECT_EQ(read(states->failure())->role(), QAccessible::Notification);
  states->showFailure(QStringLiteral("Geen verbinding met de server."));
  EXPECT_EQ(nameOf(states->failure()), QStringLiteral("Geen verbinding met de server."));
}

}  // namespace
}  // namespace quorvel
