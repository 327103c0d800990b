/*
 * Runs nearestSlot() over a table of pointer positions and views on the same three slots, and once
 * on no slots at all, which gives -1.
 */
#include "app/screens/board/nearest_slot.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

// Three spans of a column around two 100-px tiles, the middle one open (56 px).
TEST(NearestSlot, PicksTheSlotNearestThePointerOfThoseInView) {
  const std::vector<SlotSpan> spans{{0, 10}, {110, 166}, {266, 276}};
  struct Case {
    const char* name;
    int at;
    SlotSpan view;
    int expected;
  };
  // The nearer edge decides: at 50, slot 0 ends 40 px away and slot 1 starts 60 px away, so 0
  // wins; at 70 the distances swap and 1 wins.
  const std::vector<Case> cases = {
      {"inside a slot", 5, {0, 400}, 0},
      {"inside the open slot", 140, {0, 400}, 1},
      {"the upper half of the first tile", 50, {0, 400}, 0},
      {"the lower half of the first tile", 70, {0, 400}, 1},
      {"the lower half of the second tile", 230, {0, 400}, 2},
      {"above every slot", -40, {0, 400}, 0},
      {"below every slot", 900, {0, 400}, 2},
      {"above the view, whose first slot in view is the open one", -40, {100, 300}, 1},
      {"a slot partly in view counts", 300, {0, 267}, 2},
      {"no slot in view: the nearest of all", 200, {170, 260}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nearestSlot(spans, c.at, c.view), c.expected);
  }
  EXPECT_EQ(nearestSlot({}, 10, {0, 100}), -1);
}

}  // namespace
}  // namespace quorvel
