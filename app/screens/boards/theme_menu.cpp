/*
 * Offers the three theme modes in an anchored menu and turns the answer back into a ThemeMode. A
 * mode travels through the menu as text: themeModeName gives the item's value and
 * themeModeFromName reads the chosen one, so the two must stay inverses.
 */
#include "app/screens/boards/theme_menu.h"

#include "app/widgets/controls/anchored_menu.h"

namespace quorvel {

namespace {

struct ThemeMenuItem {
  ThemeMode mode;
  const char* label;
  const char* key;
};
constexpr ThemeMenuItem kThemeMenuItems[] = {
    {ThemeMode::light, "Licht", "theme-light"},
    {ThemeMode::dark, "Donker", "theme-dark"},
    {ThemeMode::system, "Systeem", "theme-system"},
};

}  // namespace

// The system mode leaves the switch and takes the final return, which also serves a value outside
// the listed cases.
Icon themeModeIcon(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::light:
      return Icon::sun;
    case ThemeMode::dark:
      return Icon::moon;
    case ThemeMode::system:
      break;
  }
  return Icon::desktop;
}

QCoro::Task<std::optional<ThemeMode>> showThemeMenu(Navigator& navigator, QWidget* anchor, ThemeMode current) {
  QList<AnchoredMenuItem> items;
  for (const ThemeMenuItem& item : kThemeMenuItems) {
    items.append({.text = QString::fromUtf8(item.label),
                  .key = QString::fromUtf8(item.key),
                  .value = themeModeName(item.mode),
                  .icon = themeModeIcon(item.mode),
                  .checked = item.mode == current});
  }
  const std::optional<QString> chosen =
      co_await showAnchoredMenu<QString>(navigator, anchor, std::move(items), QStringLiteral("theme-menu"));
  if (!chosen) co_return std::nullopt;
  co_return themeModeFromName(*chosen);
}

}  // namespace quorvel
