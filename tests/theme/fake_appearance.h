/*
 * Stands in for the desktop's appearance settings: each setter stores its value before emitting
 * the signal, so a slot that asks the getter sees the new one.
 */
#pragma once

#include "platform/gui/system_appearance.h"

namespace quorvel::test {

// The desktop's wishes, set by the test.
class FakeAppearance final : public SystemAppearance {
public:
  bool prefersDark() const override { return _dark; }
  bool animationsEnabled() const override { return _animations; }
  void setDark(bool dark) {
    _dark = dark;
    emit prefersDarkChanged();
  }
  void setAnimations(bool on) {
    _animations = on;
    emit animationsEnabledChanged();
  }

private:
  bool _dark = false;
  bool _animations = true;
};

}  // namespace quorvel::test
