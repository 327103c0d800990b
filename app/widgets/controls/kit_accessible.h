#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "platform/export.h"

class QWidget;

namespace quorvel {

// What assistive technology reads of the kit's painted controls and of any widget given a role here.
// A control without a name of its own is named by what it shows: its text, else the texts of the
// labels inside it; a button presses and toggles through its actions; a widget with a press action
// presses as Return does.

// Reads `widget` the kit's way (its role, name, states and actions as below), whatever Qt would
// have made of its class. The functions below do it themselves.
QUORVEL_EXPORT void claimAccessible(QWidget* widget);

// The role read for `widget` where its class does not say it (a heading, a list item, a dialog).
QUORVEL_EXPORT void setAccessibleRole(QWidget* widget, QAccessible::Role role);
// A control that acts on Return reads as pressable.
QUORVEL_EXPORT void setAccessiblePressable(QWidget* widget, bool pressable = true);
// The selectable control in `widget` reads as selected or not (the current role, the chosen cover).
QUORVEL_EXPORT void setAccessibleSelected(QWidget* widget, bool selected);
// A painted check (a checklist row) reads as checkable, checked or not.
QUORVEL_EXPORT void setAccessibleChecked(QWidget* widget, bool checked);
// The value a painted control shows (a time picker's hour).
QUORVEL_EXPORT void setAccessibleValue(QWidget* widget, const QString& value);
// A widget that stands for work under way reads as busy.
QUORVEL_EXPORT void setAccessibleBusy(QWidget* widget, bool busy);

// One item a widget paints itself (a bead, an hour mark, a weekday over a grid), as a reader reads it.
struct AccessibleItem {
  QString name;
  QAccessible::Role role = QAccessible::StaticText;
  QRect rect;  // in the widget's coordinates
  bool pressable = false;
  std::optional<bool> checked;

  friend bool operator==(const AccessibleItem&, const AccessibleItem&) = default;
};

// The items `widget` paints, read as its children ahead of its child widgets; `press` acts for a
// pressable one, by its index. Called again whenever what it paints changes.
QUORVEL_EXPORT void setAccessibleItems(QWidget* widget, std::vector<AccessibleItem> items,
                                       std::function<void(int index)> press = {});

// An item its holder's keyboard focus stands on (the chosen day of a grid the arrows move): it
// reads as focused while marked, and a reader hears the mark arrive.
QUORVEL_EXPORT void setAccessibleFocusMark(QWidget* item, bool marked);

// Speaks `text` as an alert from `source` (a message, a banner, a failure): a reader announces it
// once, whatever else has the focus.
QUORVEL_EXPORT void announceAccessibly(QWidget* source, const QString& text);

}  // namespace quorvel
