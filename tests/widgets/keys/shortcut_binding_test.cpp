/*
 * Feeds a table of synthetic key events to ShortcutBinding::matches and compares each answer with
 * the expected one. A binding holds either a character, compared with the text the event carries,
 * or a key together with the Ctrl state it demands. Two small helpers build those two forms, each
 * row of the table joins one of them to the ingredients of a QKeyEvent, and a single loop builds
 * the event and asks the binding.
 */
#include "app/widgets/keys/shortcut_binding.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Leaves the key and control fields at their defaults, so what such a binding answers to is the
// typed text: "i" also matches the text "I" that Shift gives, but not an event whose text is
// empty.
ShortcutBinding character(const char* c) { return {.character = QString::fromUtf8(c)}; }
// The control value is exact, not a minimum: with true a bare K fails, and with false Ctrl+F1
// fails.
ShortcutBinding key(Qt::Key k, bool control) { return {.key = k, .control = control}; }

struct Case {
  const char* name;
  ShortcutBinding binding;
  QEvent::Type type;
  int key;
  Qt::KeyboardModifiers modifiers;
  const char* text;
  bool autoRepeat;
  bool matches;
};

TEST(ShortcutBinding, MatchesOnlyTheKeysItNames) {
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const Case cases[] = {
      {"press of the character", character("i"), QEvent::KeyPress, Qt::Key_I, none, "i", false, true},
      {"held key repeating", character("i"), QEvent::KeyPress, Qt::Key_I, none, "i", true, false},
      {"release", character("i"), QEvent::KeyRelease, Qt::Key_I, none, "i", false, false},
      {"Alt with the character", character("/"), QEvent::KeyPress, Qt::Key_Slash, Qt::AltModifier, "/", false, false},
      {"AltGr as Alt", character("@"), QEvent::KeyPress, Qt::Key_At, Qt::AltModifier, "@", false, false},
      {"AltGr as group switch", character("@"), QEvent::KeyPress, Qt::Key_At, Qt::GroupSwitchModifier, "@", false,
       false},
      {"Meta with the character", character("i"), QEvent::KeyPress, Qt::Key_I, Qt::MetaModifier, "i", false, false},
      {"Meta with a key", key(Qt::Key_K, true), QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::MetaModifier, "",
       false, false},
      {"Shift giving ?", character("?"), QEvent::KeyPress, Qt::Key_Question, Qt::ShiftModifier, "?", false, true},
      {"Shift giving I", character("i"), QEvent::KeyPress, Qt::Key_I, Qt::ShiftModifier, "I", false, true},
      {"Ctrl with a character", character("i"), QEvent::KeyPress, Qt::Key_I, Qt::ControlModifier, "\t", false, false},
      {"no character", character("i"), QEvent::KeyPress, Qt::Key_I, none, "", false, false},
      {"keypad /", character("/"), QEvent::KeyPress, Qt::Key_Slash, Qt::KeypadModifier, "/", false, true},
      {"Ctrl+K", key(Qt::Key_K, true), QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, "\x0b", false, true},
      {"Ctrl+Shift+K", key(Qt::Key_K, true), QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier,
       "\x0b", false, false},
      {"K without the Ctrl it needs", key(Qt::Key_K, true), QEvent::KeyPress, Qt::Key_K, none, "k", false, false},
      {"Ctrl+Z repeating", key(Qt::Key_Z, true), QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, "\x1a", true, false},
      {"F1", key(Qt::Key_F1, false), QEvent::KeyPress, Qt::Key_F1, none, "", false, true},
      {"Ctrl+F1 where Ctrl must not be held", key(Qt::Key_F1, false), QEvent::KeyPress, Qt::Key_F1, Qt::ControlModifier,
       "", false, false},
      {"another key", key(Qt::Key_F1, false), QEvent::KeyPress, Qt::Key_F2, none, "", false, false},
      {"neither character nor key", ShortcutBinding{}, QEvent::KeyPress, Qt::Key_I, none, "i", false, false},
  };
  // The modifiers go in twice, inside the event and as the separate argument of matches(), so a
  // row always describes one consistent keyboard state. The row's name is printed on failure,
  // since the loop itself gives no hint of which row broke.
  for (const Case& c : cases) {
    const QKeyEvent event(c.type, c.key, c.modifiers, QString::fromUtf8(c.text), c.autoRepeat);
    EXPECT_EQ(c.binding.matches(event, c.modifiers), c.matches) << c.name;
  }
}

}  // namespace
}  // namespace quorvel
