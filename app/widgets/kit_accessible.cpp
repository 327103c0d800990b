#include "app/widgets/kit_accessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QWidget>

#include "app/widgets/line_editor.h"

namespace quorvel {
namespace {

constexpr char kRole[] = "quorvelAccessibleRole";
constexpr char kPressable[] = "quorvelAccessiblePressable";
constexpr char kSelected[] = "quorvelAccessibleSelected";
constexpr char kBusy[] = "quorvelAccessibleBusy";
constexpr char kChecked[] = "quorvelAccessibleChecked";
constexpr char kValue[] = "quorvelAccessibleValue";
constexpr char kClaimed[] = "quorvelAccessibleClaimed";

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
  if (!top && (widget->isHidden() || widget->isWindow())) return {};
  if (!widget->accessibleName().isEmpty()) return widget->accessibleName();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty()) {
    return button->text();
  }
  if (!top && widget->focusPolicy() != Qt::NoFocus) return {};
  QStringList parts;
  for (const QObject* child : widget->children()) {
    const auto* w = qobject_cast<const QWidget*>(child);
    if (!w) continue;
    const QString part = shownText(w, false).trimmed();
    if (!part.isEmpty()) parts.append(part);
  }
  return parts.join(QStringLiteral(", "));
}

// The first label's text below `widget`: a dialog's title.
QString firstLabelText(const QWidget* widget) {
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

class KitAccessible final : public QAccessibleWidget {
public:
  explicit KitAccessible(QWidget* widget) : QAccessibleWidget(widget) { widget->setProperty(kClaimed, true); }

  QAccessible::Role role() const override {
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
    QString given = QAccessibleWidget::text(t);
    if (t != QAccessible::Name || !given.isEmpty()) return given;
    if (const QAbstractButton* b = button(); b && !b->text().isEmpty()) return b->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget())) return label->text();
    const QAccessible::Role r = role();
    if (r == QAccessible::Dialog) {
      given = firstLabelText(widget());
    } else if (isInteractive() || r == QAccessible::Heading || r == QAccessible::Graphic) {
      given = shownText(widget(), true);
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
    if (selected.isValid()) {
      s.selectable = true;
      s.selected = selected.toBool();
    }
    if (widget()->property(kBusy).toBool()) s.busy = true;
    if (const QVariant checked = widget()->property(kChecked); checked.isValid()) {
      s.checkable = true;
      s.checked = checked.toBool();
    }
    return s;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled() && pressable()) {
      names << pressAction();
      if (state().checkable) names << toggleAction();
    }
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (!widget()->isEnabled()) return;
    if (action == pressAction() || action == toggleAction()) {
      if (QAbstractButton* b = button()) {
        b->click();
      } else if (pressable()) {
        // Pressable widgets act on Return, as the keyboard has them.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(widget(), &press);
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
  QAbstractButton* button() const { return qobject_cast<QAbstractButton*>(widget()); }
  bool pressable() const {
    if (button()) return true;
    const QVariant given = widget()->property(kPressable);
    return given.isValid() ? given.toBool() : false;
  }
  bool isInteractive() const {
    const QAccessible::Role r = role();
    return pressable() || isControl(r) || ((widget()->focusPolicy() & Qt::TabFocus) && r == QAccessible::Client);
  }
};

// Ours: a widget given a role, or one whose class adds nothing Qt knows of to QWidget or
// QAbstractButton (classes without their own meta-object read as those two).
bool isKitWidget(QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget || qobject_cast<LineEditor*>(object)) return false;
  if (widget->property(kRole).isValid()) return true;
  const QMetaObject* meta = widget->metaObject();
  while (meta && qstrncmp(meta->className(), "quorvel::", 9) == 0) meta = meta->superClass();
  return meta == &QWidget::staticMetaObject || meta == &QAbstractButton::staticMetaObject;
}

QAccessibleInterface* kitAccessibleFactory(const QString& className, QObject* object) {
  // Asked from the object's own class up: answer the first question only.
  if (!object || className != QString::fromLatin1(object->metaObject()->className())) return nullptr;
  return isKitWidget(object) ? new KitAccessible(static_cast<QWidget*>(object)) : nullptr;
}

// Installed with the first widget the kit reads; installing again changes nothing.
void installKitAccessible() { QAccessible::installFactory(kitAccessibleFactory); }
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
  if (dynamic_cast<KitAccessible*>(given)) return;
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
  if (before.isValid() && before.toBool() == selected) return;
  QAccessible::State changed;
  changed.selected = true;
  notifyState(widget, changed);
}

void setAccessibleChecked(QWidget* widget, bool checked) {
  const QVariant before = widget->property(kChecked);
  widget->setProperty(kChecked, checked);
  if (before.isValid() && before.toBool() == checked) return;
  QAccessible::State changed;
  changed.checked = true;
  notifyState(widget, changed);
}

void setAccessibleValue(QWidget* widget, const QString& value) {
  if (widget->property(kValue).toString() == value && widget->property(kValue).isValid()) return;
  widget->setProperty(kValue, value);
  if (!QAccessible::isActive()) return;
  QAccessibleValueChangeEvent event(widget, value);
  QAccessible::updateAccessibility(&event);
}

void setAccessibleBusy(QWidget* widget, bool busy) {
  if (widget->property(kBusy).toBool() == busy) return;
  widget->setProperty(kBusy, busy);
  QAccessible::State changed;
  changed.busy = true;
  notifyState(widget, changed);
}

void announceAccessibly(QWidget* source, const QString& text) {
  if (source->accessibleName() != text) source->setAccessibleName(text);
  if (!QAccessible::isActive() || text.isEmpty()) return;
  // The desktop's reader speaks a notification when it shows; a new text on a shown one is shown
  // anew. The alert is for bridges that speak that instead.
  QAccessibleEvent hidden(source, QAccessible::ObjectHide);
  QAccessible::updateAccessibility(&hidden);
  QAccessibleEvent shown(source, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
  QAccessibleEvent alert(source, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

}  // namespace quorvel
