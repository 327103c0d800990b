#pragma once

// A test's own screen context, over the parts the test owns: its container, its frame's navigator
// and message bar, its theme, timers, life-cycle and pickers, with the program's own openers.

#include "app/root/root_frame.h"
#include "app/root/root_screen_openers.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/clock.h"
#include "platform/provider_container.h"
#include "platform/timers.h"

namespace quorvel::test {

inline ScreenContext screenContext(ProviderContainer& state, RootFrame& frame, ThemeManager& theme, Timers& timers,
                                   AppLifecycle& lifecycle, Pickers& pickers) {
  return {.state = state,
          .navigator = frame.navigator(),
          .messages = frame.messages(),
          .theme = theme,
          .timers = timers,
          .lifecycle = lifecycle,
          .pickers = pickers,
          .screenOpeners = &rootScreenOpeners()};
}

// The real pickers, their today from the container's clock, as the program has them.
inline Pickers realPickers(ProviderContainer& state) {
  return Pickers::real([&state] { return state.read(clockProvider)(); });
}

}  // namespace quorvel::test
