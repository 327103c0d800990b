/*
 * Feeds SwipeRecognizer a press, moves and a release with chosen timestamps, and checks the offset
 * and velocity it returns.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/widgets/drag/swipe_recognizer.h"

namespace quorvel {
namespace {

struct SwipeStep {
  QPointF position;
  qint64 ms;
};

TEST(SwipeRecognizer, OffsetAndReleaseVelocityFromTimestampedMoves) {
  struct Case {
    const char* name;
    std::vector<SwipeStep> moves;  // after the press at (0, 0) at 0 ms; the last one is the release
    QPointF offset;
    QPointF velocity;
  };
  // Velocity is per second. In the second case the window reaches back to 400 ms: (100, -40) in
  // 0.1 s gives (1000, -400). In the last, the stamp 40 counts as 50, and 20 in 0.05 s gives 400.
  const std::vector<Case> cases = {
      {"steady throw right", {{{10, 0}, 10}, {{20, 0}, 20}, {{30, 0}, 30}}, {30, 0}, {1000, 0}},
      {"slow start, fast end: only the last 100 ms count",
       {{{5, 0}, 200}, {{10, 0}, 400}, {{60, -20}, 450}, {{110, -40}, 500}},
       {110, -40},
       {1000, -400}},
      {"held still before the release", {{{120, 0}, 50}, {{120, 0}, 300}}, {120, 0}, {0, 0}},
      {"released at once", {{{0, 0}, 0}}, {0, 0}, {0, 0}},
      {"a stamp out of order counts as the latest", {{{10, 10}, 50}, {{20, 20}, 40}}, {20, 20}, {400, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwipeRecognizer swipe;
    swipe.press({0, 0}, 0);
    QPointF sum;
    // move() returns the step since the call before, so the steps add up to the last position
    // before the release.
    for (size_t i = 0; i + 1 < c.moves.size(); ++i) sum += swipe.move(c.moves[i].position, c.moves[i].ms);
    if (c.moves.size() > 1) EXPECT_EQ(sum, c.moves[c.moves.size() - 2].position);
    const SwipeRelease release = swipe.release(c.moves.back().position, c.moves.back().ms);
    EXPECT_EQ(release.offset, c.offset);
    EXPECT_NEAR(release.velocity.x(), c.velocity.x(), 1e-9);
    EXPECT_NEAR(release.velocity.y(), c.velocity.y(), 1e-9);
    EXPECT_FALSE(swipe.isActive());
    EXPECT_EQ(swipe.move({5, 5}, 1000), QPointF());
  }
}

}  // namespace
}  // namespace quorvel
