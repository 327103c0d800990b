#pragma once

#include <QColor>

#include "app/theme/app_palette.h"
#include "platform/export.h"

namespace quorvel {

// The opaque tint of a day's load level 0 to 4: the surface, the accent over it at growing
// strength, and the danger colour for an over-full day.
QUORVEL_EXPORT QColor heatColor(const AppPalette& palette, int level);

}  // namespace quorvel
