/*
 * Keeps one flag for the whole application, keyboard or mouse, fed by an event filter and by
 * controls that report their focus directly. Both ways end in set(), which ignores a repeated
 * value, so reporting the same focus twice does no harm.
 */
#include "app/widgets/controls/focus_ring_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace quorvel {

FocusVisibility& FocusVisibility::instance() {
  // Parented to the application object, which must exist before the first call and deletes the
  // tracker with itself.
  static auto* tracker = new FocusVisibility;
  return *tracker;
}

FocusVisibility::FocusVisibility() : QObject(QCoreApplication::instance()) {
  QCoreApplication::instance()->installEventFilter(this);
}

// A reason that meets neither test leaves the flag as it was.
void FocusVisibility::focused(Qt::FocusReason reason) {
  if (isKeyboardFocus(reason)) set(true);
  if (reason == Qt::MouseFocusReason) set(false);
}

void FocusVisibility::set(bool keyboard) {
  if (keyboard == _keyboard) return;
  _keyboard = keyboard;
  // The ring of the control that has the focus appears or goes at once.
  if (QWidget* focus = QApplication::focusWidget()) focus->update();
  emit changed(keyboard);
}

bool FocusVisibility::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      // Held modifiers come with clicks too (Ctrl+click); they say nothing of the keyboard.
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta &&
          key != Qt::Key_AltGr)
        set(true);
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      set(false);
      break;
    case QEvent::FocusIn:
      focused(static_cast<QFocusEvent*>(event)->reason());
      break;
    default:
      break;
  }
  // Only watches: the event goes on to its receiver.
  return QObject::eventFilter(watched, event);
}

bool showsFocusRing(const QWidget* widget) {
  return widget && widget->hasFocus() && FocusVisibility::instance().keyboard();
}

}  // namespace quorvel
