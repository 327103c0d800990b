#pragma once

#include "platform/export.h"

#include <QColor>
#include <QString>

namespace quorvel {

// The opaque colour of a calendar's "#rrggbb" text; any other text gives the default calendar
// colour, so a bad value from a feed never paints an invisible or surprising dot.
QUORVEL_EXPORT QColor calendarColorOf(const QString& text);

}  // namespace quorvel
