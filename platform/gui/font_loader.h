#pragma once

#include <QString>
#include <QStringList>

#include "platform/export.h"

namespace quorvel {

// Loads every font file under <assets>/fonts and maps the names the app uses
// ("Figtree", "InriaSerif", "Phosphor", "Phosphor-Fill") onto the loaded families.
// Answers the families it loaded.
QUORVEL_EXPORT QStringList loadBundledFonts(const QString& assetsPath);

}  // namespace quorvel
