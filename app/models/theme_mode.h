#pragma once

#include <QString>

namespace quorvel {

enum class ThemeMode { system, light, dark };

// "system", "light" or "dark".
QString themeModeName(ThemeMode mode);
// "light" and "dark" give their modes; any other text gives system.
ThemeMode themeModeFromName(const QString& name);

}  // namespace quorvel
