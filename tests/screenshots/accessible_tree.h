#pragma once

// The accessibility tree of what a picture case shows, as a screen reader walks it: every control a
// user can press, toggle, type in or focus must carry a name and a role of its own. The picture
// cases walk it instead of drawing when built as the accessibility test or run with
// $QUORVEL_ACCESSIBLE_TREE set.

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMetaEnum>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>

namespace quorvel::test {

inline bool walksAccessibleTree() {
#ifdef QUORVEL_ACCESSIBLE_TREE
  return true;
#else
  return qEnvironmentVariableIsSet("QUORVEL_ACCESSIBLE_TREE");
#endif
}

struct AccessibleTreeCount {
  int named = 0;
  QStringList unnamed;      // "role objectName (class)" of each control without a name
  QStringList genericRole;  // the same for each control whose role says nothing
  QString focus;            // what holds the focus when it is nameless or out of view, else empty
  bool namelessFocus = false;
  int painted = 0;     // items a widget paints and reads as children of its own
  QStringList broken;  // children that do not read back as their parent's, painted items unread
};

namespace tree {

inline QString roleName(QAccessible::Role role) {
  const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
  return key ? QString::fromLatin1(key) : QString::number(role, 16);
}

inline bool isControlRole(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
    case QAccessible::TreeItem:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::Cell:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
      return true;
    default:
      return false;
  }
}

// Focus alone makes a control of anything but the roles that hold controls.
inline bool focusMakesAControl(QAccessible::Role role) {
  switch (role) {
    case QAccessible::ScrollBar:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::Dialog:
    case QAccessible::Window:
    case QAccessible::PopupMenu:
    case QAccessible::PageTabList:
    case QAccessible::ToolBar:
      return false;
    default:
      return true;
  }
}

inline bool isGenericRole(QAccessible::Role role) {
  switch (role) {
    case QAccessible::NoRole:
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::Grouping:
    case QAccessible::Border:
    case QAccessible::Whitespace:
      return true;
    default:
      return false;
  }
}

inline bool hasOwnAction(QAccessibleInterface* iface) {
  QAccessibleActionInterface* actions = iface->actionInterface();
  if (!actions) return false;
  for (const QString& action : actions->actionNames()) {
    if (action != QAccessibleActionInterface::setFocusAction()) return true;
  }
  return false;
}

inline QString describe(QAccessibleInterface* iface) {
  QString text = roleName(iface->role());
  if (QObject* object = iface->object()) {
    text += u' ' + (object->objectName().isEmpty() ? QStringLiteral("-") : object->objectName());
    text += QStringLiteral(" (") + QString::fromLatin1(object->metaObject()->className()) + u')';
  } else if (QAccessibleInterface* parent = iface->parent(); parent && parent->object()) {
    text += QStringLiteral(" in ") + parent->object()->objectName();
  }
  const QString description = iface->text(QAccessible::Description);
  if (!description.isEmpty()) text += QStringLiteral(" \"") + description + u'"';
  return text;
}

// What a reader needs of an item a widget paints: a name, a role that says what it is, and a place
// inside the widget (a reader's review and magnifier go there).
inline void checkPaintedItem(QAccessibleInterface* item, QAccessibleInterface* parent, AccessibleTreeCount& count) {
  ++count.painted;
  const QString where = describe(item);
  if (item->text(QAccessible::Name).trimmed().isEmpty()) count.broken << QStringLiteral("nameless ") + where;
  if (isGenericRole(item->role())) count.broken << QStringLiteral("generic role ") + where;
  const QRect rect = item->rect();
  if (rect.isEmpty() || !parent->rect().contains(rect)) {
    count.broken << QStringLiteral("outside its widget ") + where;
  }
  if (item->window() != parent->window()) count.broken << QStringLiteral("in another window ") + where;
}

inline void walk(QAccessibleInterface* iface, AccessibleTreeCount& count, QSet<QAccessibleInterface*>& seen,
                 int depth) {
  if (!iface || !iface->isValid() || seen.contains(iface) || depth > 200) return;
  seen.insert(iface);
  const QAccessible::State state = iface->state();
  if (state.invisible) return;
  const QAccessible::Role role = iface->role();
  // A scroll area takes the focus to scroll; it is no control of its own.
  const bool scrolls = qobject_cast<QAbstractScrollArea*>(iface->object()) && role != QAccessible::EditableText;
  const bool interactive =
      isControlRole(role) || hasOwnAction(iface) || (state.focusable && !scrolls && focusMakesAControl(role));
  if (interactive) {
    if (iface->text(QAccessible::Name).trimmed().isEmpty()) {
      count.unnamed << describe(iface);
    } else {
      ++count.named;
    }
    if (isGenericRole(role)) count.genericRole << describe(iface);
  }
  const int children = iface->childCount();
  for (int i = 0; i < children; ++i) {
    QAccessibleInterface* child = iface->child(i);
    if (!child) {
      count.broken << QStringLiteral("no child %1 of ").arg(i) + describe(iface);
      continue;
    }
    // A reader goes up and down the tree by these: a child must name its parent and its place.
    if (child->parent() != iface || iface->indexOfChild(child) != i) {
      count.broken << QStringLiteral("child %1 not read back by ").arg(i) + describe(iface);
    }
    if (!child->object() && !child->state().invisible) checkPaintedItem(child, iface, count);
    walk(child, count, seen, depth + 1);
  }
}

}  // namespace tree

// Walks the accessibility tree below `root` (its QAccessible interfaces, children recursively).
inline AccessibleTreeCount countAccessibleTree(QWidget* root) {
  // Offscreen, Qt makes interfaces only for an active accessibility.
  if (!QAccessible::isActive()) QAccessible::setActive(true);
  AccessibleTreeCount count;
  QSet<QAccessibleInterface*> seen;
  tree::walk(QAccessible::queryAccessibleInterface(root), count, seen, 0);
  if (QWidget* focus = QApplication::focusWidget(); focus && (focus == root || root->isAncestorOf(focus))) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(focus);
    const bool named = iface && !iface->text(QAccessible::Name).trimmed().isEmpty();
    if (!named) {
      count.namelessFocus = true;
      count.focus = QStringLiteral("nameless ") + (iface ? tree::describe(iface) : QString());
    } else if (focus->visibleRegion().isEmpty()) {
      count.focus = QStringLiteral("out of view ") + tree::describe(iface);
    }
  }
  return count;
}

// Walks the tree of what `widget` shows as the picture `name` and fails the running test on an
// unnamed control, one with a generic role, a painted item a reader cannot use or a nameless focus;
// prints the figures for each picture.
inline void checkAccessibleTree(QWidget* widget, const QString& name, const QString& look) {
  QCoreApplication::processEvents();
  const AccessibleTreeCount count = countAccessibleTree(widget);
  const int total = count.named + int(count.unnamed.size());
  std::printf("accessible-tree %s %s: %d of %d named, %d painted items\n", qPrintable(name), qPrintable(look),
              count.named, total, count.painted);
  for (const QString& each : count.unnamed) std::printf("  unnamed: %s\n", qPrintable(each));
  for (const QString& each : count.genericRole) std::printf("  generic role: %s\n", qPrintable(each));
  if (!count.focus.isEmpty()) std::printf("  focus: %s\n", qPrintable(count.focus));
  for (const QString& each : count.broken) std::printf("  broken: %s\n", qPrintable(each));
  EXPECT_TRUE(count.unnamed.isEmpty()) << qPrintable(name) << ": " << qPrintable(count.unnamed.join(u'\n'));
  EXPECT_TRUE(count.genericRole.isEmpty()) << qPrintable(name) << ": " << qPrintable(count.genericRole.join(u'\n'));
  // Out of view is only reported: a picture that scrolls its content or stands amid a transition
  // leaves the focus where a user's wheel would.
  EXPECT_FALSE(count.namelessFocus) << qPrintable(name) << ": " << qPrintable(count.focus);
  EXPECT_TRUE(count.broken.isEmpty()) << qPrintable(name) << ": " << qPrintable(count.broken.join(u'\n'));
}

}  // namespace quorvel::test
