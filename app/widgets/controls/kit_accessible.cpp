/*
 * Decides what assistive technology reads from the kit's widgets. The public functions at the end
 * keep what they are told as dynamic properties on the widget, and `KitAccessible` reads those
 * back whenever a reader asks. Things a widget paints without child widgets live in a
 * `PaintedItems` object beside it, and each is read through a `PaintedItemAccessible` that knows
 * its index. Interfaces come from the installed factory or from `claimAccessible()`, which
 * replaces one Qt has already made. Properties are stored even when no reader is active; the
 * change events sent from here are skipped then.
 */
#include "app/widgets/controls/kit_accessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "app/widgets/text/line_editor.h"

namespace quorvel {
namespace {

// Dynamic properties shared by the setters and `KitAccessible`. For role, selected, checked and
// value, a property never set means "not given", which differs from one set to false or empty.
constexpr char kRole[] = "quorvelAccessibleRole";
constexpr char kPressable[] = "quorvelAccessiblePressable";
constexpr char kSelected[] = "quorvelAccessibleSelected";
constexpr char kBusy[] = "quorvelAccessibleBusy";
constexpr char kChecked[] = "quorvelAccessibleChecked";
constexpr char kValue[] = "quorvelAccessibleValue";
constexpr char kClaimed[] = "quorvelAccessibleClaimed";
constexpr char kFocusMark[] = "quorvelAccessibleFocusMark";

// Roles whose widget is named by its contents even when it was not marked pressable; see
// `isInteractive()`.
bool isControl(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
    case QAccessible::Cell:
    case QAccessible::PageTab:
    case QAccessible::Link:
      return true;
    default:
      return false;
  }
}

// What a widget shows in words: its own name, else its label's or button's text, else what the
// widgets inside it show, control by control left out (they read themselves).
QString shownText(const QWidget* widget, bool top) {
  // The widget being asked about is exempt, so a window or a hidden control can still work out its
  // own name.
  if (!top && (widget->isHidden() || widget->isWindow())) return {};
  if (!widget->accessibleName().isEmpty()) return widget->accessibleName();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty()) {
    return button->text();
  }
  // Reached by a nested widget without a name or text of its own: if it takes focus it is read
  // separately, so its insides are not repeated here.
  if (!top && widget->focusPolicy() != Qt::NoFocus) return {};
  QStringList parts;
  for (const QObject* child : widget->children()) {
    const auto* w = qobject_cast<const QWidget*>(child);
    if (!w) continue;
    const QString part = shownText(w, false).trimmed();
    // Blank parts are dropped so no stray commas appear: "Tasks", " " and "3" give "Tasks, 3".
    if (!part.isEmpty()) parts.append(part);
  }
  return parts.join(QStringLiteral(", "));
}

// The first label's text below `widget`: a dialog's title.
QString firstLabelText(const QWidget* widget) {
  // Depth first in child order: a label nested inside the first child wins over a label that is
  // the second child. Hidden branches are skipped whole.
  for (const QObject* child : widget->children()) {
    const auto* w = qobject_cast<const QWidget*>(child);
    if (!w || w->isHidden()) continue;
    if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->text().trimmed().isEmpty()) {
      return label->text();
    }
    if (QString text = firstLabelText(w); !text.isEmpty()) return text;
  }
  return {};
}

// What a widget paints as items of its own, kept beside it (a child object, so it ends with the
// widget) with the interfaces a reader was given for them.
class PaintedItems final : public QObject {
public:
  explicit PaintedItems(QWidget* widget) : QObject(widget), _widget(widget) {}
  // The item interfaces have no QObject behind them, so Qt cannot drop them when the widget dies;
  // they are deleted here.
  ~PaintedItems() override { trim(0); }

  static PaintedItems* of(const QWidget* widget) {
    for (QObject* child : widget->children()) {
      // The class has no meta-object of its own, so `qobject_cast` could not tell it from a plain
      // QObject.
      if (auto* items = dynamic_cast<PaintedItems*>(child)) return items;
    }
    return nullptr;
  }

  QWidget* widget() const { return _widget; }
  int count() const { return int(_items.size()); }
  // Null when out of range. The pointer holds until the next `set()` replaces the vector.
  const AccessibleItem* item(int index) const {
    return index >= 0 && index < count() ? &_items[size_t(index)] : nullptr;
  }

  // The items now painted; a reader is told of those it holds whose names changed, and of a new count.
  void set(std::vector<AccessibleItem> items, std::function<void(int)> press) {
    // Replaced even when the items are equal, since the new function may have captured other data.
    _press = std::move(press);
    if (items == _items) return;
    const bool recounted = items.size() != _items.size();
    std::vector<AccessibleItem> before = std::move(_items);
    _items = std::move(items);
    // Going from five items to three deletes the interfaces at indexes 3 and 4. After this `_ids`
    // is never longer than `_items`, which keeps `_items[i]` below in range.
    trim(_items.size());
    if (!QAccessible::isActive()) return;
    for (size_t i = 0; i < _ids.size(); ++i) {
      // An interface stands for an index, not for a certain item: if another item moves into its
      // place, the reader hears that as a new name.
      if (!_ids[i] || i >= before.size() || before[i].name == _items[i].name) continue;
      if (QAccessibleInterface* iface = QAccessible::accessibleInterface(_ids[i])) {
        QAccessibleEvent renamed(iface, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
      }
    }
    if (recounted) {
      QAccessibleEvent reordered(_widget, QAccessible::ObjectReorder);
      QAccessible::updateAccessibility(&reordered);
    }
  }

  // Defined further down, because it creates a `PaintedItemAccessible`.
  QAccessibleInterface* child(int index);
  int indexOf(const QAccessibleInterface* iface) const {
    for (size_t i = 0; i < _ids.size(); ++i) {
      if (_ids[i] && QAccessible::accessibleInterface(_ids[i]) == iface) return int(i);
    }
    return -1;
  }

  void press(int index) const {
    // Tested at the moment of the press, as a reader may act on an interface it obtained before
    // the items or the widget's state changed.
    if (!item(index) || !item(index)->pressable || !_press || !_widget->isEnabled()) return;
    const std::function<void(int)> press = _press;  // it may give the items anew
    press(index);
  }

private:
  void trim(size_t size) {
    while (_ids.size() > size) {
      const QAccessible::Id id = _ids.back();
      _ids.pop_back();
      // An id of 0 marks an index nobody asked for, and the lookup skips an interface already
      // gone.
      if (id && QAccessible::accessibleInterface(id)) QAccessible::deleteAccessibleInterface(id);
    }
  }

  QWidget* _widget;
  std::vector<AccessibleItem> _items;
  std::function<void(int)> _press;
  std::vector<QAccessible::Id> _ids;  // of the interfaces handed out, 0 where none was asked for
};

// One painted item: no object of its own, so it reads through the items its widget keeps.
class PaintedItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
  PaintedItemAccessible(PaintedItems* items, int index) : _items(items), _index(index) {}

  // Turns false when the keeper is deleted or the list becomes shorter than this index.
  bool isValid() const override { return _items && _items->item(_index); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return _items ? _items->widget()->window()->windowHandle() : nullptr; }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override {
    return {};
  }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return _items ? QAccessible::queryAccessibleInterface(_items->widget()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    const AccessibleItem* shown = item();
    return shown && t == QAccessible::Name ? shown->name : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const AccessibleItem* shown = item();
    if (!shown) return {};
    // Readers expect screen coordinates: an item at (10, 4) in a widget whose corner is at (200,
    // 100) reads at (210, 104).
    return QRect(_items->widget()->mapToGlobal(shown->rect.topLeft()), shown->rect.size());
  }
  QAccessible::Role role() const override {
    const AccessibleItem* shown = item();
    return shown ? shown->role : QAccessible::NoRole;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    const AccessibleItem* shown = item();
    if (!shown) {
      s.invalid = true;
      return s;
    }
    const QWidget* widget = _items->widget();
    // An item given an empty rectangle is listed but reads as invisible.
    if (!widget->isVisible() || shown->rect.isEmpty()) s.invisible = true;
    if (!widget->isEnabled()) s.disabled = true;
    // Without a value the item is no check at all, which differs from an unchecked one.
    if (shown->checked) {
      s.checkable = true;
      s.checked = *shown->checked;
    }
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Qt finds the press action through this cast; other interface types are refused.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override {
    const AccessibleItem* shown = item();
    if (!shown || !shown->pressable || !_items->widget()->isEnabled()) return {};
    return {pressAction()};
  }
  void doAction(const QString& action) override {
    if (action == pressAction() && _items) _items->press(_index);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
  // Looked up anew on each call and never stored, since `set()` may have replaced the vector in
  // between.
  const AccessibleItem* item() const { return _items ? _items->item(_index) : nullptr; }

  QPointer<PaintedItems> _items;
  int _index;
};

QAccessibleInterface* PaintedItems::child(int index) {
  if (!item(index)) return nullptr;
  // Fills the gap with zeros: if index 4 is asked for first, `_ids` grows to five entries with 0
  // at indexes 0 to 3.
  if (_ids.size() <= size_t(index)) _ids.resize(size_t(index) + 1, 0);
  QAccessible::Id& id = _ids[size_t(index)];
  // Handing back the same interface lets a reader recognise the item between calls, and
  // `indexOf()` depends on it.
  if (QAccessibleInterface* known = id ? QAccessible::accessibleInterface(id) : nullptr) return known;
  // Registering passes ownership to Qt; `trim()` ends it through the id.
  id = QAccessible::registerAccessibleInterface(new PaintedItemAccessible(this, index));
  return QAccessible::accessibleInterface(id);
}

class KitAccessible final : public QAccessibleWidget {
public:
  // The mark lets `claimAccessible()` return early, whether the factory or that function made this
  // interface.
  explicit KitAccessible(QWidget* widget) : QAccessibleWidget(widget) { widget->setProperty(kClaimed, true); }

  QAccessible::Role role() const override {
    // A role given by `setAccessibleRole()` goes before what the class suggests, so a checkable
    // button can read as a push button.
    const QVariant given = widget()->property(kRole);
    if (given.isValid()) return QAccessible::Role(given.toInt());
    if (const QAbstractButton* b = button()) return b->isCheckable() ? QAccessible::CheckBox : QAccessible::PushButton;
    if (widget()->isWindow()) return QAccessible::Window;
    return QAccessibleWidget::role();
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) {
      if (const QVariant value = widget()->property(kValue); value.isValid()) return value.toString();
    }
    // A name Qt already finds, such as the accessible name, wins. After it come the button's or
    // label's text, then the contents or the title according to role, and last the tool tip. An
    // icon button without text or labels inside therefore reads as its tool tip.
    QString given = QAccessibleWidget::text(t);
    if (t != QAccessible::Name || !given.isEmpty()) return given;
    if (const QAbstractButton* b = button(); b && !b->text().isEmpty()) return b->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget())) return label->text();
    const QAccessible::Role r = role();
    if (r != QAccessible::Dialog && (isInteractive() || r == QAccessible::Heading || r == QAccessible::Graphic)) {
      given = shownText(widget(), true);
    } else if (r == QAccessible::Dialog || widget()->hasFocus()) {
      // A dialog, or what holds the focus for want of a control (a page without one), reads as its title.
      given = firstLabelText(widget());
    }
    if (given.isEmpty()) given = widget()->toolTip();
    return given;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (const QAbstractButton* b = button()) {
      // A checkable button given the push button's role acts; it does not choose.
      if (b->isCheckable() && role() != QAccessible::PushButton) {
        s.checkable = true;
        s.checked = b->isChecked();
      }
      s.pressed = b->isDown();
    }
    const QVariant selected = widget()->property(kSelected);
    // A widget never given this property is not selectable; one given false is selectable and not
    // selected.
    if (selected.isValid()) {
      s.selectable = true;
      s.selected = selected.toBool();
    }
    if (widget()->property(kBusy).toBool()) s.busy = true;
    // Reads as focused although the keyboard focus is on another widget, the one whose arrows move
    // the mark.
    if (widget()->property(kFocusMark).toBool()) {
      s.focusable = true;
      s.focused = true;
    }
    // Comes after the button's own state and so overrides it.
    if (const QVariant checked = widget()->property(kChecked); checked.isValid()) {
      s.checkable = true;
      s.checked = checked.toBool();
    }
    return s;
  }

  // The painted items first, then the child widgets.
  int childCount() const override { return paintedCount() + QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override {
    const int painted = paintedCount();
    if (index < painted) return PaintedItems::of(widget())->child(index);
    // With three painted items, index 4 is the child widget at index 1.
    return QAccessibleWidget::child(index - painted);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const int painted = paintedCount();
    if (painted > 0) {
      if (const int at = PaintedItems::of(widget())->indexOf(child); at >= 0) return at;
    }
    const int at = QAccessibleWidget::indexOfChild(child);
    // The reverse of `child()`: widget indexes shift up by the painted count, while -1 for "not
    // found" must stay as it is.
    return at < 0 ? at : at + painted;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // Child widgets lie above what their parent paints, so they are tried first.
    if (QAccessibleInterface* found = QAccessibleWidget::childAt(x, y)) return found;
    for (int i = 0; i < paintedCount(); ++i) {
      QAccessibleInterface* item = child(i);
      if (item && item->rect().contains(x, y)) return item;
    }
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    for (QObject* child : widget()->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      // A marked child goes before Qt's answer, since the real focus stays with the holder. Direct
      // children are searched, not deeper ones.
      if (w && w->isVisible() && w->property(kFocusMark).toBool()) return QAccessible::queryAccessibleInterface(w);
    }
    return QAccessibleWidget::focusChild();
  }

  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled() && pressable()) {
      names << pressAction();
      // Asks `state()` and not the button, so a painted check with the checked property offers the
      // toggle too.
      if (state().checkable) names << toggleAction();
    }
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (!widget()->isEnabled()) return;
    if (action == pressAction() || action == toggleAction()) {
      if (QAbstractButton* b = button()) {
        // Press and toggle do the same here: a click flips a checkable button and emits its
        // signals as a mouse click would.
        b->click();
      } else if (pressable()) {
        // Pressable widgets act on Return, as the keyboard has them.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(widget(), &press);
        // The release completes the key stroke for a widget that waits for the key to come up.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(widget(), &release);
      }
      return;
    }
    QAccessibleWidget::doAction(action);
  }

  QStringList keyBindingsForAction(const QString& action) const override {
    if (action == pressAction()) return {button() ? QStringLiteral("Space") : QStringLiteral("Return")};
    return QAccessibleWidget::keyBindingsForAction(action);
  }

private:
  int paintedCount() const {
    const PaintedItems* items = PaintedItems::of(widget());
    return items ? items->count() : 0;
  }
  QAbstractButton* button() const { return qobject_cast<QAbstractButton*>(widget()); }
  bool pressable() const {
    if (button()) return true;
    const QVariant given = widget()->property(kPressable);
    return given.isValid() ? given.toBool() : false;
  }
  bool isInteractive() const {
    const QAccessible::Role r = role();
    // The last case is a widget reached by Tab for which Qt knows no better role than Client: it
    // is named by its contents.
    return pressable() || isControl(r) || ((widget()->focusPolicy() & Qt::TabFocus) && r == QAccessible::Client);
  }
};

// Ours: a widget given a role, or one whose class adds nothing Qt knows of to QWidget or
// QAbstractButton (classes without their own meta-object read as those two).
bool isKitWidget(QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  // The line editor is left to whatever other interface Qt finds for it.
  if (!widget || qobject_cast<LineEditor*>(object)) return false;
  if (widget->property(kRole).isValid()) return true;
  const QMetaObject* meta = widget->metaObject();
  while (meta && qstrncmp(meta->className(), "quorvel::", 9) == 0) meta = meta->superClass();
  // The loop above climbs past classes in this namespace to the first one outside it. A kit class
  // built straight on QWidget passes; one built on QLabel stops at QLabel and is left to Qt,
  // unless it was given a role or claimed.
  return meta == &QWidget::staticMetaObject || meta == &QAbstractButton::staticMetaObject;
}

QAccessibleInterface* kitAccessibleFactory(const QString& className, QObject* object) {
  // Asked from the object's own class up: answer the first question only.
  if (!object || className != QString::fromLatin1(object->metaObject()->className())) return nullptr;
  return isKitWidget(object) ? new KitAccessible(static_cast<QWidget*>(object)) : nullptr;
}

// Installed with the first widget the kit reads; installing again changes nothing.
void installKitAccessible() { QAccessible::installFactory(kitAccessibleFactory); }
// Runs at static initialisation, so kit widgets that are never passed to `claimAccessible()` are
// covered as well.
Q_CONSTRUCTOR_FUNCTION(installKitAccessible)

void notifyState(QWidget* widget, QAccessible::State changed) {
  if (!QAccessible::isActive()) return;
  QAccessibleStateChangeEvent event(widget, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

void claimAccessible(QWidget* widget) {
  installKitAccessible();
  if (widget->property(kClaimed).toBool()) return;
  // Factories are asked in the order they came, and Qt's own widget factory, which answers for the
  // classes it knows (a QLabel, a QAbstractButton), comes first when the application is made
  // before this library is loaded: the kit's reading replaces what it gave.
  QAccessibleInterface* given = QAccessible::queryAccessibleInterface(widget);
  // The query itself may just have created a kit interface through the factory.
  if (dynamic_cast<KitAccessible*>(given)) return;
  // The old interface must go before the new one is registered, since Qt keeps one per object.
  if (given) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(given));
  QAccessible::registerAccessibleInterface(new KitAccessible(widget));
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
  claimAccessible(widget);
  widget->setProperty(kRole, int(role));
}

void setAccessiblePressable(QWidget* widget, bool pressable) {
  claimAccessible(widget);
  widget->setProperty(kPressable, pressable);
}

void setAccessibleSelected(QWidget* widget, bool selected) {
  claimAccessible(widget);
  const QVariant before = widget->property(kSelected);
  widget->setProperty(kSelected, selected);
  // The first call notifies even for false, because the widget has only now become selectable.
  if (before.isValid() && before.toBool() == selected) return;
  QAccessible::State changed;
  changed.selected = true;
  notifyState(widget, changed);
}

// Unlike the selected state, this does not claim the widget: the property is read where a
// `KitAccessible` already serves it. The same holds for the value and the busy state.
void setAccessibleChecked(QWidget* widget, bool checked) {
  const QVariant before = widget->property(kChecked);
  widget->setProperty(kChecked, checked);
  if (before.isValid() && before.toBool() == checked) return;
  QAccessible::State changed;
  changed.checked = true;
  notifyState(widget, changed);
}

void setAccessibleValue(QWidget* widget, const QString& value) {
  // The validity test matters for an empty value: an unset property also converts to an empty
  // string, but the first empty value must still be stored.
  if (widget->property(kValue).toString() == value && widget->property(kValue).isValid()) return;
  widget->setProperty(kValue, value);
  if (!QAccessible::isActive()) return;
  QAccessibleValueChangeEvent event(widget, value);
  QAccessible::updateAccessibility(&event);
}

void setAccessibleBusy(QWidget* widget, bool busy) {
  // Unset counts as false, so ending a busy state that never began sends nothing.
  if (widget->property(kBusy).toBool() == busy) return;
  widget->setProperty(kBusy, busy);
  QAccessible::State changed;
  changed.busy = true;
  notifyState(widget, changed);
}

void setAccessibleItems(QWidget* widget, std::vector<AccessibleItem> items, std::function<void(int index)> press) {
  claimAccessible(widget);
  // Keeping one object per widget lets interfaces already handed out live on with the new items.
  PaintedItems* kept = PaintedItems::of(widget);
  if (!kept) kept = new PaintedItems(widget);
  kept->set(std::move(items), std::move(press));
}

void setAccessibleFocusMark(QWidget* item, bool marked) {
  claimAccessible(item);
  if (item->property(kFocusMark).toBool() == marked) return;
  item->setProperty(kFocusMark, marked);
  if (!QAccessible::isActive()) return;
  // An arriving mark is sent as a focus event, which moves the reader there; a leaving one just
  // reports a changed state.
  if (marked) {
    QAccessibleEvent focused(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&focused);
    return;
  }
  QAccessible::State changed;
  changed.focused = true;
  notifyState(item, changed);
}

void announceAccessibly(QWidget* source, const QString& text) {
  if (source->accessibleName() != text) source->setAccessibleName(text);
  // An empty text clears the name and says nothing.
  if (!QAccessible::isActive() || text.isEmpty()) return;
  // The desktop's reader speaks a notification when it shows; a new text on a shown one is shown
  // anew. The alert is for bridges that speak that instead.
  QAccessibleEvent hidden(source, QAccessible::ObjectHide);
  // These events are reports to the reader; the widget itself is not hidden or shown.
  QAccessible::updateAccessibility(&hidden);
  QAccessibleEvent shown(source, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
  QAccessibleEvent alert(source, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

}  // namespace quorvel
