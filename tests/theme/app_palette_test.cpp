/*
 * Checks the light and dark palettes against fixed values, and the two ways of deriving one
 * palette from another, lerp and copyWith. Colour fields are reached through pointers to members,
 * so one loop applies the same check to many of them. The board colours are a list outside that
 * set and are checked apart, since lerp takes them from the receiver.
 */
#include "app/theme/app_palette.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The fields lerp must blend. A colour added to the palette is covered by the lerp test only once
// it is listed here.
std::vector<QColor AppPalette::*> tenColours() {
  return {&AppPalette::background, &AppPalette::surface, &AppPalette::sunken, &AppPalette::ink,
          &AppPalette::muted,      &AppPalette::line,    &AppPalette::accent, &AppPalette::accentSoft,
          &AppPalette::onAccent,   &AppPalette::danger};
}

TEST(AppPalette, LightAndDarkHoldTheirColours) {
  struct Case {
    const AppPalette& palette;
    QColor AppPalette::*field;
    QRgb rgb;
  };
  const AppPalette& l = AppPalette::light();
  const AppPalette& d = AppPalette::dark();
  const Case cases[] = {
      {l, &AppPalette::background, 0xF7F2EC}, {l, &AppPalette::sunken, 0xEFE7DD},   {l, &AppPalette::ink, 0x2B2522},
      {l, &AppPalette::accent, 0xE0643C},     {l, &AppPalette::onAccent, 0xFFFBF7}, {l, &AppPalette::danger, 0xC14C3C},
      {d, &AppPalette::background, 0x1C1816}, {d, &AppPalette::muted, 0xAFA299},    {d, &AppPalette::line, 0x3B332E},
      {d, &AppPalette::accentSoft, 0x8A4E39}, {d, &AppPalette::onAccent, 0x1C1816}, {d, &AppPalette::danger, 0xE2735F},
  };
  for (const Case& c : cases) {
    // rgb() carries an opaque alpha byte, so the mask turns 0xFFF7F2EC into 0xF7F2EC; the real
    // alpha is checked separately below.
    EXPECT_EQ((c.palette.*c.field).rgb() & 0xFFFFFF, c.rgb) << std::hex << c.rgb;
    EXPECT_EQ((c.palette.*c.field).alpha(), 255);
  }
  ASSERT_EQ(l.boardColors.size(), 6);
  ASSERT_EQ(d.boardColors.size(), 6);
  EXPECT_EQ(l.boardColors[1].rgb() & 0xFFFFFF, 0xD9A441u);
  EXPECT_EQ(l.boardColors[5].rgb() & 0xFFFFFF, 0xB5603Fu);
  EXPECT_EQ(d.boardColors[3].rgb() & 0xFFFFFF, 0x7FA0CCu);
  EXPECT_NE(l, d);
}

TEST(AppPalette, LerpInterpolatesTheTenColoursAndKeepsTheReceiversBoardColours) {
  const AppPalette& l = AppPalette::light();
  const AppPalette& d = AppPalette::dark();

  EXPECT_EQ(l.lerp(d, 0.0), l);

  const AppPalette end = l.lerp(d, 1.0);
  for (auto field : tenColours()) EXPECT_EQ((end.*field).rgba(), (d.*field).rgba());
  EXPECT_EQ(end.boardColors, l.boardColors);

  const AppPalette half = l.lerp(d, 0.5);
  for (auto field : tenColours()) {
    const QColor a = l.*field, b = d.*field, m = half.*field;
    // The tolerance is far below one 8-bit step (1/255, about 0.004), so a blend rounded to 8 bits
    // fails where the midpoint lies between two steps.
    EXPECT_NEAR(m.redF(), (a.redF() + b.redF()) / 2, 1e-4);
    EXPECT_NEAR(m.greenF(), (a.greenF() + b.greenF()) / 2, 1e-4);
    EXPECT_NEAR(m.blueF(), (a.blueF() + b.blueF()) / 2, 1e-4);
    EXPECT_EQ(m.alpha(), 255);
  }
  EXPECT_EQ(half.boardColors, l.boardColors);
  EXPECT_EQ(d.lerp(l, 0.5).boardColors, d.boardColors);
}

TEST(AppPalette, LerpKeepsChannelsInRangeWhenACurveOvershoots) {
  // Unclamped, 1.3 would give 255 * 1.3 = 331.5 and -0.2 would give -51.
  const QColor over = lerpColor(QColor(0, 0, 0), QColor(255, 255, 255), 1.3);
  EXPECT_EQ(over, QColor(255, 255, 255));
  const QColor under = lerpColor(QColor(0, 0, 0), QColor(255, 255, 255), -0.2);
  EXPECT_EQ(under, QColor(0, 0, 0));
}

TEST(AppPalette, CopyWithReplacesOnlyTheGivenColours) {
  const AppPalette& d = AppPalette::dark();
  const QColor muted(10, 20, 30);
  const AppPalette copy = d.copyWith({.muted = muted});
  EXPECT_EQ(copy.muted, muted);
  // Putting the old colour back must restore the whole palette, which shows that the first copy
  // changed nothing else.
  EXPECT_EQ(copy.copyWith({.muted = d.muted}), d);
  EXPECT_EQ(d.copyWith({}), d);
}

}  // namespace
}  // namespace quorvel
