/*
 * Checks both directions between colours and their texts: boardColorOf reads a text and colorText
 * writes one.
 */
#include "app/theme/board_color.h"
#include "app/theme/app_palette.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(BoardColor, ReadsColourTextsByTheOneRule) {
  struct Case {
    const char* text;
    QRgb argb;
  };
  // The short cases fit one reading: FF goes in front of the digits and the whole is taken as
  // ARGB. So "abc" becomes FFabc, or 0x000FFABC with alpha 0, and an empty text leaves just
  // 0x000000FF.
  for (const Case& c : {
           Case{"#e0643c", 0xFFE0643C}, Case{"#E0643C", 0xFFE0643C}, Case{"e0643c", 0xFFE0643C},
           Case{"#80e0643c", 0x80E0643C},                        // eight digits carry their own alpha
           Case{"#abc", 0x000FFABC},                             // fewer than six: transparent
           Case{"", 0x000000FF}, Case{"##e0#643c", 0xFFE0643C},  // every "#" goes
           Case{"#zzzzzz", 0x00000000},                          // not hexadecimal: transparent
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(boardColorOf(QString::fromUtf8(c.text)).rgba(), c.argb);
  }
}

TEST(BoardColor, WritesSixLowerCaseDigitsWithoutAlpha) {
  EXPECT_EQ(colorText(AppPalette::light().boardColors.first()), QStringLiteral("#e0643c"));
  EXPECT_EQ(colorText(AppPalette::dark().boardColors.first()), QStringLiteral("#e87d57"));
  // The alpha 0x80 is dropped, so this text would read back as opaque.
  EXPECT_EQ(colorText(QColor::fromRgba(0x80010203)), QStringLiteral("#010203"));
  EXPECT_EQ(boardColorOf(colorText(QColor(0x5f, 0x7e, 0xa6))), QColor(0x5f, 0x7e, 0xa6));
}

}  // namespace
}  // namespace quorvel
