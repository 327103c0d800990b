/*
 * Turns a slot among visible cards into an index in the whole list.
 */
#include "app/screens/board/card_slot_index.h"

#include <algorithm>

namespace quorvel {

int moveCardIndex(const QStringList& shown, const QStringList& all, int slot) {
  if (shown.isEmpty()) return int(all.size());
  const int at = std::clamp(slot, 0, int(shown.size()));
  if (at == 0) {
    const qsizetype first = all.indexOf(shown.first());
    return first < 0 ? 0 : int(first);
  }
  // Showing a, c of a, b, c, slot 1 gives 1.
  const qsizetype before = all.indexOf(shown[at - 1]);
  return before < 0 ? int(all.size()) : int(before) + 1;
}

}  // namespace quorvel
