/*
 * Checks the tint of a heat level: the accent, or danger at level 4, laid over the surface more
 * strongly as the level rises.
 */
#include "app/screens/common/heat_color.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(HeatColor, LaysTheAccentOrDangerOverTheSurfaceByLevel) {
  // A copy, so the colours set below stay out of the shared palette.
  AppPalette palette = AppPalette::light();
  palette.surface = QColor(255, 255, 255);
  palette.accent = QColor(0, 0, 255);
  palette.danger = QColor(255, 0, 0);
  struct Case {
    int level;
    QColor want;
  };
  // Level 1 takes about 7% off 255 and gives 237; level 4 takes half. A level below 0 gives the
  // bare surface.
  const Case cases[] = {
      {0, QColor(255, 255, 255)}, {1, QColor(237, 237, 255)}, {2, QColor(214, 214, 255)},
      {3, QColor(184, 184, 255)}, {4, QColor(255, 128, 128)}, {-1, QColor(255, 255, 255)},
  };
  for (const Case& c : cases) {
    const QColor got = heatColor(palette, c.level);
    EXPECT_EQ(got.alpha(), 255) << c.level;
    // One step of slack for rounding in the blend.
    EXPECT_NEAR(got.red(), c.want.red(), 1) << c.level;
    EXPECT_NEAR(got.green(), c.want.green(), 1) << c.level;
    EXPECT_NEAR(got.blue(), c.want.blue(), 1) << c.level;
  }
  // The real palettes give opaque tints as well.
  for (const AppPalette* real : {&AppPalette::light(), &AppPalette::dark()}) {
    for (int level = 0; level <= 4; ++level) EXPECT_EQ(heatColor(*real, level).alpha(), 255);
  }
}

}  // namespace
}  // namespace quorvel
