#include "app/widgets/keys/shortcut_binding.h"

#include <QKeyEvent>

namespace quorvel {

bool ShortcutBinding::matches(const QKeyEvent& event, Qt::KeyboardModifiers keyboard) const {
  if (event.type() != QEvent::KeyPress || event.isAutoRepeat()) return false;
  if (keyboard & (Qt::AltModifier | Qt::MetaModifier | Qt::GroupSwitchModifier)) return false;
  const bool ctrl = keyboard.testFlag(Qt::ControlModifier);
  if (character) {
    // Keypad keys carry their character like the main keys; Shift only picks the character.
    return !ctrl && !event.text().isEmpty() && event.text().toLower() == *character;
  }
  if (key) return event.key() == *key && ctrl == control && !keyboard.testFlag(Qt::ShiftModifier);
  return false;
}

}  // namespace quorvel
