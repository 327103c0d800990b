#pragma once

#include "app/widgets/kit_paint.h"

#include <QAbstractButton>
#include <QFocusEvent>

namespace quorvel {

// A control that knows whether its focus came from the keyboard: Tab shows its focus ring, a click
// does not. Painted controls ask hasKeyboardFocus() and draw the ring with paintFocusRing.
template <typename Base>
class KeyboardFocusAware : public Base {
public:
  using Base::Base;

  bool hasKeyboardFocus() const { return _keyboardFocus && this->hasFocus(); }

protected:
  // For a control that moves its ring between parts of itself by Tab.
  void setKeyboardFocus(bool on) { _keyboardFocus = on; }
  void focusInEvent(QFocusEvent* event) override {
    _keyboardFocus = isKeyboardFocus(event->reason());
    Base::focusInEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    _keyboardFocus = false;
    Base::focusOutEvent(event);
  }

private:
  bool _keyboardFocus = false;
};

// The painted button every screen builds its own buttons, chips and tiles on.
using FocusRingButton = KeyboardFocusAware<QAbstractButton>;

}  // namespace quorvel
