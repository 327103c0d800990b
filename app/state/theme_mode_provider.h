#pragma once

#include "app/models/theme_mode.h"
#include "platform/provider_container.h"

namespace quorvel {

// The light, dark or system theme, kept under "theme_mode"; system unless stored otherwise.
class ThemeModeNotifier : public Notifier<ThemeMode> {
public:
  ThemeMode build() override;
  // A failed write keeps the mode for this run without storing it.
  void setThemeMode(ThemeMode mode);
};

extern const NotifierProvider<ThemeModeNotifier> themeModeProvider;

}  // namespace quorvel
