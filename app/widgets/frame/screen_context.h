#pragma once

#include "platform/clock.h"

#include <QDateTime>

namespace quorvel {

class AppLifecycle;
class MessageBar;
class Navigator;
class ProviderContainer;
class ThemeManager;
class Timers;
struct Pickers;
struct ScreenOpeners;

// What a screen may touch, handed to it when it is made, so a test builds one screen alone. The
// root makes one for the run; a test makes its own.
struct ScreenContext {
  ProviderContainer& state;
  Navigator& navigator;
  MessageBar& messages;
  ThemeManager& theme;
  Timers& timers;
  AppLifecycle& lifecycle;
  Pickers& pickers;  // date, time and confirm: scripted in tests
  // The ways to other screens, which the root fills; none when not given (a screen alone).
  const ScreenOpeners* screenOpeners = nullptr;

  // The state's clock, so a screen and the holders read the same time.
  Clock clock() const { return state.read(clockProvider); }
  QDateTime now() const { return clock()(); }
  const ScreenOpeners& openers() const;
};

}  // namespace quorvel
