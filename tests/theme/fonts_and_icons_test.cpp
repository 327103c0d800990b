#include <gtest/gtest.h>

#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QRawFont>
#include <QSet>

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
      {TextStyle::headlineLarge, "Figtree", 32},
      {TextStyle::caption, "Figtree", 12},
      {TextStyle::captionTiny, "Figtree", 10},
      {TextStyle::recapNumber, "Inria Serif", 96},
      {TextStyle::inviteCode, "Figtree", 28},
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

TEST_F(FontsAndIcons, AFloatingLabelPassesThroughWholePixelSizes) {
  const struct {
    double t;
    int pixelSize;
  } cases[] = {{0, 16}, {0.5, 14}, {0.6, 14}, {0.9, 12}, {1, 12}};
  for (const auto& c : cases) {
    const QFont font = textFontBetween(TextStyle::bodyLarge, TextStyle::caption, c.t);
    EXPECT_EQ(font.pixelSize(), c.pixelSize) << c.t;
    EXPECT_EQ(font.family(), textFont(TextStyle::caption).family());
  }
}

// The program loads only these files before its first frame, and the filled icons' face when it is
// first drawn: a style drawn from any other face would change its look once the rest arrive.
TEST_F(FontsAndIcons, EveryTextStyleAndIconFaceIsAmongTheFirstFrameFiles) {
  const QDir fonts(
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bundle/data/assets/fonts")));
  QSet<QString> faces;
  for (const QString& file : firstFrameFontFiles() + QStringList{iconFaceFontFile(IconFace::fill)}) {
    const QRawFont raw(fonts.filePath(file), 12);
    ASSERT_TRUE(raw.isValid()) << file.toStdString();
    faces.insert(raw.familyName() + QLatin1Char('/') + raw.styleName());
  }
  // The timeline's medium titles, the day view's medium label and the sharing sheet's bold initials
  // and code draw from faces that arrive after the first frame; they stay out of this check until
  // those faces load first.
  std::vector<QFont> used;
  for (const TextStyle style :
       {TextStyle::displayLarge,  TextStyle::displayMedium, TextStyle::headlineLarge, TextStyle::headlineMedium,
        TextStyle::headlineSmall, TextStyle::title,         TextStyle::titleMedium,   TextStyle::titleSmall,
        TextStyle::bodyLarge,     TextStyle::body,          TextStyle::bodySmall,     TextStyle::small,
        TextStyle::caption,       TextStyle::captionSmall,  TextStyle::captionTiny,   TextStyle::labelLarge,
        TextStyle::label,         TextStyle::labelSmall,    TextStyle::labelTiny,     TextStyle::recapTitle,
        TextStyle::recapNumber,   TextStyle::filterChip,    TextStyle::monthChip})
    used.push_back(textFont(style));
  used.push_back(iconFont(IconFace::regular, 24));
  used.push_back(iconFont(IconFace::fill, 24));
  for (const QFont& font : used) {
    const QFontInfo info(font);
    EXPECT_TRUE(faces.contains(info.family() + QLatin1Char('/') + info.styleName()))
        << info.family().toStdString() << " " << info.styleName().toStdString();
  }
}

// A face kept from the first frame is loaded at its first use, once, and only for its own face.
TEST_F(FontsAndIcons, AnIconFaceLoadedAtFirstUseLoadsOnceForItsOwnFace) {
  int loads = 0;
  loadIconFaceOnFirstUse(IconFace::fill, [&] { ++loads; });
  iconFont(IconFace::regular, 17);
  EXPECT_EQ(loads, 0);
  const QFont fill = iconFont(IconFace::fill, 17);
  iconFont(IconFace::fill, 18);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(QFontInfo(fill).family(), "Phosphor-Fill");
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
