#pragma once

#include "platform/export.h"

class QAbstractScrollArea;

namespace quorvel {

// Makes the wheel over `area` scroll it sideways, a plain wheel too: for a row that only scrolls
// that way (a board's columns, a row of chips). Where the row has nothing to scroll, the wheel goes
// on to what lies around it.
QUORVEL_EXPORT void scrollSidewaysByWheel(QAbstractScrollArea* area);

}  // namespace quorvel
