/*
 * Turns a left press and release inside the box, or a plain Enter or Space, into one tapped
 * signal.
 */
#include "app/screens/today/timeline_tap_item.h"
#include "app/widgets/controls/kit_accessible.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace quorvel {

TimelineTapItem::TimelineTapItem(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setAccessibleRole(this, QAccessible::ListItem);
  setAccessiblePressable(this);
}

void TimelineTapItem::mousePressEvent(QMouseEvent* event) {
  event->accept();
  _pressed = event->button() == Qt::LeftButton;
}

void TimelineTapItem::mouseReleaseEvent(QMouseEvent* event) {
  const bool tap = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  // Cleared before the signal goes out, so no member is touched after a slot has run.
  _pressed = false;
  if (tap) emit tapped();
}

void TimelineTapItem::keyPressEvent(QKeyEvent* event) {
  // The numeric pad's Enter carries the keypad modifier, so that one counts as plain; other
  // combinations go on to QWidget.
  const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
    emit tapped();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace quorvel
