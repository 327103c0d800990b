#pragma once

#include "platform/export.h"

#include <QStringList>

namespace quorvel {

// The index moveCard takes for a drop on a column's slot. `shown` are the ids the column shows (the
// filter may hide some), `all` the list's open cards in position order; slot 0 is before the first
// shown card and `shown.size()` after the last (the end area too). A drop lands right after the
// shown card before the slot, or right before the first shown one, so hidden cards keep their
// neighbours; a column that shows nothing drops at the end.
QUORVEL_EXPORT int moveCardIndex(const QStringList& shown, const QStringList& all, int slot);

}  // namespace quorvel
