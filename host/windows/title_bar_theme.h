#pragma once

#include <windows.h>

#include <optional>

namespace quorvel {

// The current user's "AppsUseLightTheme", or none when it cannot be read as a DWORD.
std::optional<DWORD> readAppsUseLightTheme();
// The dark-mode attribute's value for it: dark when the user's apps use the dark theme (0),
// none (leave the title bar alone) when the setting is unknown.
std::optional<BOOL> immersiveDarkModeFor(std::optional<DWORD> appsUseLightTheme);
// The title bar follows the system's app theme.
void applySystemTitleBarTheme(HWND window);

}  // namespace quorvel
