#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "platform/export.h"

namespace quorvel {

// Loads the font files under <assets>/fonts (those `wanted` accepts by file name, or all) and maps
// the names the app uses ("Figtree", "InriaSerif", "Phosphor", "Phosphor-Fill") onto the loaded
// families. Answers the families it loaded; a file it loaded before is not loaded again.
QUORVEL_EXPORT QStringList loadBundledFonts(const QString& assetsPath,
                                            const std::function<bool(const QString& file)>& wanted = {});

}  // namespace quorvel
