#pragma once

#include "platform/export.h"

#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;

namespace quorvel {

// One keyboard command: a typed character, or a key with Ctrl held or not.
struct QUORVEL_EXPORT ShortcutBinding {
  std::optional<QString> character;
  std::optional<Qt::Key> key;
  bool control = false;
  std::function<void()> callback;
  bool allowWhileTyping = false;

  // `keyboard` is the held modifiers, AltGr counted as Alt.
  bool matches(const QKeyEvent& event, Qt::KeyboardModifiers keyboard) const;
};

}  // namespace quorvel
