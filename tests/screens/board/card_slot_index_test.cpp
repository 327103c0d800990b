/*
 * Checks, row by row from one table, how a gap among the shown cards becomes an index in the whole
 * list, hidden cards included.
 */
#include "app/screens/board/card_slot_index.h"

#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

// The slot of a column, counted among the cards it shows, as the place moveCard counts among all
// the list's open cards.
TEST(CardSlotIndex, MapsTheShownSlotToThePlaceAmongAllTheListsCards) {
  // `slot` counts gaps, not cards, so it runs from 0 to the size of `shown`; `expected` likewise
  // runs up to the size of `all`.
  struct Case {
    const char* name;
    QStringList shown;
    QStringList all;
    int slot;
    int expected;
  };
  const QStringList abcd{"a", "b", "c", "d"};
  // With b and d shown of a, b, c, d, slot 1 follows b, at index 1, giving 2; slot 0 has no card
  // before it and takes b's own index, 1.
  const std::vector<Case> cases = {
      {"first slot of a full list", abcd, abcd, 0, 0},
      {"between two cards", abcd, abcd, 2, 2},
      {"slot after the last card", abcd, abcd, 4, 4},
      {"end area of a full list", abcd, abcd, 4, 4},
      {"beside itself: before b", abcd, abcd, 1, 1},
      {"beside itself: after b", abcd, abcd, 2, 2},
      {"another list's first slot", {"x", "y"}, {"x", "y"}, 0, 0},
      {"empty list", {}, {}, 0, 0},
      {"filter: first slot goes before the first shown card", {"b", "d"}, abcd, 0, 1},
      {"filter: a slot goes right after the shown card before it", {"b", "d"}, abcd, 1, 2},
      {"filter: the end area goes right after the last shown card", {"b", "d"}, abcd, 2, 4},
      {"filter: hidden cards after the last shown stay after the drop", {"a", "b"}, abcd, 2, 2},
      {"filter: nothing shown drops at the end", {}, abcd, 0, 4},
      {"a slot past the end counts as the end area", {"b", "d"}, abcd, 9, 4},
  };
  for (const Case& c : cases) {
    // Every row fails on the same line, so only this name tells which one did.
    SCOPED_TRACE(c.name);
    // The call isn't told which card moves, so "beside itself" gives 1 before b and 2 after it,
    // with b still counted.
    EXPECT_EQ(moveCardIndex(c.shown, c.all, c.slot), c.expected);
  }
}

}  // namespace
}  // namespace quorvel
