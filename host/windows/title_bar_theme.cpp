/*
 * Matches a window's title bar to the user's light or dark app setting. The setting is read from
 * the registry, mapped to a flag and passed to the desktop window manager; an unknown setting
 * stops the chain before the window is touched.
 */
#include "title_bar_theme.h"

#include <dwmapi.h>

namespace quorvel {

namespace {
// DWMWA_USE_IMMERSIVE_DARK_MODE, which older system headers do not name.
constexpr DWORD kImmersiveDarkModeAttribute = 20;
}  // namespace

std::optional<DWORD> readAppsUseLightTheme() {
  DWORD value = 0;
  DWORD size = sizeof value;
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
  // The type filter makes a value that is not a DWORD fail like a missing one.
  if (status != ERROR_SUCCESS) return std::nullopt;
  return value;
}

std::optional<BOOL> immersiveDarkModeFor(std::optional<DWORD> appsUseLightTheme) {
  if (!appsUseLightTheme) return std::nullopt;
  return *appsUseLightTheme == 0 ? TRUE : FALSE;
}

void applySystemTitleBarTheme(HWND window) {
  const std::optional<BOOL> dark = immersiveDarkModeFor(readAppsUseLightTheme());
  if (!dark) return;
  const BOOL value = *dark;
  // The result is ignored: where the attribute is not supported, the title bar simply keeps its
  // look.
  DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &value, sizeof value);
}

}  // namespace quorvel
