#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>

#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "tests/support/bundled_fonts.h"

namespace quorvel {
namespace {

class FontsAndIcons : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(test::loadTestFonts().isEmpty()) << "no bundled fonts under build/bundle"; }
};

TEST_F(FontsAndIcons, TextStylesResolveToTheBundledFamiliesAtTheirSizes) {
  struct Case {
    TextStyle style;
    const char* family;
    int pixelSize;
  };
  const Case cases[] = {
      {TextStyle::displayLarge, "Inria Serif", 34},
      {TextStyle::headlineSmall, "Inria Serif", 18},
      {TextStyle::titleMedium, "Figtree", 16},
      {TextStyle::body, "Figtree", 14},
      {TextStyle::label, "Figtree", 12},
  };
  for (const Case& c : cases) {
    const QFont font = textFont(c.style);
    EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.family)) << int(c.style);
    EXPECT_EQ(QFontInfo(font).pixelSize(), c.pixelSize) << int(c.style);
  }
  EXPECT_EQ(textFont(TextStyle::displayMedium).weight(), QFont::DemiBold);
  // 12.5 logical pixels: Qt draws whole pixel sizes at scale 1, so between label and body.
  const int small = QFontInfo(textFont(TextStyle::small)).pixelSize();
  EXPECT_TRUE(small == 12 || small == 13) << small;
}

TEST_F(FontsAndIcons, GlyphsComeFromBothFacesOfTheIconFont) {
  for (const IconFace face : {IconFace::regular, IconFace::fill}) {
    const QFont font = iconFont(face, 24);
    EXPECT_EQ(QFontInfo(font).family(), face == IconFace::fill ? "Phosphor-Fill" : "Phosphor");
    const QFontMetricsF metrics(font);
    for (const Icon icon : {Icon::checkCircle, Icon::circle, Icon::eye, Icon::eyeSlash, Icon::x})
      EXPECT_TRUE(metrics.inFont(QChar(char16_t(icon)))) << int(icon);
  }
  // The filled check covers more of its square than the outlined circle.
  const auto inked = [](const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 128;
    return count;
  };
  const int filled = inked(iconPixmap(Icon::checkCircle, IconFace::fill, 32, Qt::black));
  const int outline = inked(iconPixmap(Icon::circle, IconFace::regular, 32, Qt::black));
  EXPECT_GT(outline, 20);
  EXPECT_GT(filled, 2 * outline);
}

}  // namespace
}  // namespace quorvel
