/*
 * Stores the theme as a name and reads it back when the state is built; a missing name or a
 * throwing store gives the system theme.
 */
#include "app/state/theme_mode_provider.h"

#include "platform/preference_store_provider.h"

namespace quorvel {

namespace {

const QString themeKey = QStringLiteral("theme_mode");

}  // namespace

const NotifierProvider<ThemeModeNotifier> themeModeProvider;

ThemeMode ThemeModeNotifier::build() {
  try {
    const auto name = ref().read(preferenceStoreProvider)->getString(themeKey);
    return name ? themeModeFromName(*name) : ThemeMode::system;
  } catch (const std::exception&) {
    return ThemeMode::system;
  }
}

void ThemeModeNotifier::setThemeMode(ThemeMode mode) {
  if (!mounted()) return;
  // Published before the write, so a failing store cannot hold the change back.
  setState(mode);
  try {
    ref().read(preferenceStoreProvider)->setString(themeKey, themeModeName(mode));
  } catch (const std::exception&) {
  }
}

}  // namespace quorvel
