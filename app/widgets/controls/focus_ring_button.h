#pragma once

#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/glass/kit_paint.h"
#include "platform/export.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QKeyEvent>

#include <type_traits>

namespace quorvel {

// Whether the user works with the keyboard now: a key press or focus moved by Tab says yes, a
// mouse press or a click's focus says no. Focus rings show only while it says yes, so a click
// never leaves a ring behind, and the first key after it shows the ring where the focus is.
class QUORVEL_EXPORT FocusVisibility final : public QObject {
  Q_OBJECT
public:
  // The application's one tracker, installed on first use.
  static FocusVisibility& instance();

  bool keyboard() const { return _keyboard; }
  // A focus change of `reason` happened (for controls that see it before the tracker does).
  void focused(Qt::FocusReason reason);

signals:
  // For rings painted outside the focused control itself.
  void changed(bool keyboard);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  FocusVisibility();
  void set(bool keyboard);

  bool _keyboard = false;
};

// The focused control shows its ring: it has the focus and the user works with the keyboard.
QUORVEL_EXPORT bool showsFocusRing(const QWidget* widget);

// A control that knows whether its focus came from the keyboard: Tab shows its focus ring, a click
// does not. Painted controls ask hasKeyboardFocus() and draw the ring with paintFocusRing.
template <typename Base>
class KeyboardFocusAware : public Base {
public:
  using Base::Base;

  bool hasKeyboardFocus() const { return _keyboardFocus && showsFocusRing(this); }

protected:
  // For a control that moves its ring between parts of itself by Tab.
  void setKeyboardFocus(bool on) { _keyboardFocus = on; }
  void focusInEvent(QFocusEvent* event) override {
    FocusVisibility::instance().focused(event->reason());
    _keyboardFocus = true;
    Base::focusInEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    _keyboardFocus = false;
    Base::focusOutEvent(event);
  }
  // Return presses a button as Space does.
  void keyPressEvent(QKeyEvent* event) override {
    if constexpr (std::is_base_of_v<QAbstractButton, Base>) {
      const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
      if (enter && event->modifiers() == Qt::NoModifier && !event->isAutoRepeat() && this->isEnabled()) {
        this->click();
        return;
      }
    }
    Base::keyPressEvent(event);
  }

private:
  // Read the kit's way: these controls paint what Qt's reading of a button could not name.
  struct Claim {
    explicit Claim(QWidget* widget) { claimAccessible(widget); }
  };
  bool _keyboardFocus = false;
  Claim _claim{this};
};

// The painted button every screen builds its own buttons, chips and tiles on.
using FocusRingButton = KeyboardFocusAware<QAbstractButton>;

}  // namespace quorvel
