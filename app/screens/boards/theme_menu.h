#pragma once

#include "app/models/theme_mode.h"
#include "app/theme/icons.h"

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

namespace quorvel {

class Navigator;

// The glyph of each theme mode, on the menu's button and its items.
Icon themeModeIcon(ThemeMode mode);

// A small menu under `anchor` with "Licht", "Donker" and "Systeem"; none when dismissed.
QCoro::Task<std::optional<ThemeMode>> showThemeMenu(Navigator& navigator, QWidget* anchor, ThemeMode current);

}  // namespace quorvel
