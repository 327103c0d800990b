/*
 * Pins down the colours and opacities of a glass panel and the rules that choose between them.
 * glassLook is checked against a table of places, and its result then goes through glassFaceStops
 * to show that one gradient can stand for four blended layers. The remaining tests use real
 * widgets: GlassSurface for when a painted face is kept, GlassSheetScope for how a panel learns
 * what it stands on. Widgets are painted through grab(), so no window has to be shown.
 */
#include "app/widgets/glass/glass_look.h"
#include "app/theme/app_palette.h"
#include "app/widgets/glass/glass_sheet.h"
#include "app/widgets/glass/glass_surface.h"
#include "tests/support/qstring_printer.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

QColor at(const QColor& c, double alpha) { return withOpacity(c, alpha); }

// Each row lists the inputs dark, sheet, blur and opacity, then the look expected from them. Rows
// that differ in one input show what that input decides.
TEST(GlassLook, TintEdgeGlowSheenAndMutedForEveryPlace) {
  const QColor white(Qt::white);
  const QColor black(Qt::black);
  struct Case {
    const char* name;
    bool dark;
    // True is a sheet with its picture, false a sheet without one.
    std::optional<bool> sheet;  // none: outside a sheet
    double blur;
    double opacity;
    bool liveBlur;
    // Outside a sheet, or with live blur, this is the opacity asked for. Over the picture it is
    // 0.58; in a sheet without one it is at least 0.94, so 0.78 becomes 0.94 but 0.98 stays.
    double tintOpacity;
    QColor tint;
    // Opacity of black under the tint; it drops to zero over the sheet's picture unless the panel
    // blurs live.
    double shade;
    QColor border;
    double glow;
    double sheen;
    bool inputFill;
  };
  const QColor darkTint = glass_colors::kTintDark;
  const QColor warm = glass_colors::kTintDarkOverPicture;
  const QList<Case> cases = {
      {"light, outside", false, std::nullopt, 0, 0.78, false, 0.78, white, 0.09, at(black, 0.08), 0.07, 0.4, false},
      {"dark, outside", true, std::nullopt, 0, 0.78, false, 0.78, darkTint, 0.26, at(black, 0.08), 0.07, 0.16, false},
      {"light, outside, live blur", false, std::nullopt, 28, 0.78, true, 0.78, white, 0.09, at(black, 0.08), 0.07, 0.4,
       false},
      {"dark, outside, live blur", true, std::nullopt, 28, 0.6, true, 0.6, darkTint, 0.26, at(black, 0.08), 0.07, 0.16,
       false},
      {"light, sheet with picture", false, true, 0, 0.78, false, 0.58, white, 0.0, at(white, 0.7), 0.09, 0.55, false},
      {"dark, sheet with picture", true, true, 0, 0.78, false, 0.58, warm, 0.0, at(white, 0.16), 0.09, 0.22, true},
      {"light, sheet without picture", false, false, 0, 0.78, false, 0.94, white, 0.09, at(black, 0.08), 0.07, 0.4,
       false},
      {"dark, sheet without picture", true, false, 0, 0.78, false, 0.94, darkTint, 0.26, at(black, 0.08), 0.07, 0.16,
       false},
      {"dark, sheet without picture, own opacity higher", true, false, 0, 0.98, false, 0.98, darkTint, 0.26,
       at(black, 0.08), 0.07, 0.16, false},
      // A panel that blurs live counts as outside the sheet, picture or not.
      {"light, sheet with picture, live blur", false, true, 28, 0.78, true, 0.78, white, 0.09, at(black, 0.08), 0.07,
       0.4, false},
      {"dark, sheet without picture, live blur", true, false, 28, 0.5, true, 0.5, darkTint, 0.26, at(black, 0.08), 0.07,
       0.16, false},
  };
  for (const bool darkPalette : {false, true}) {
    const AppPalette& palette = darkPalette ? AppPalette::dark() : AppPalette::light();
    for (const Case& c : cases) {
      // Each row runs once, under the palette that matches its dark flag.
      if (c.dark != darkPalette) continue;
      SCOPED_TRACE(c.name);
      const GlassLook look = glassLook(palette, c.dark, c.sheet, c.blur, c.opacity);
      EXPECT_EQ(look.liveBlur, c.liveBlur);
      EXPECT_DOUBLE_EQ(look.tintOpacity, c.tintOpacity);
      EXPECT_EQ(look.tint, at(c.tint, c.tintOpacity));
      EXPECT_EQ(look.shade, at(black, c.shade));
      EXPECT_EQ(look.border, c.border);
      EXPECT_EQ(look.glowStart, at(palette.accent, c.glow));
      EXPECT_EQ(look.sheenStart, at(white, c.sheen));
      // The same for all rows: muted text moves 0.55 of the way to ink wherever the panel stands.
      EXPECT_EQ(look.muted, lerpColor(palette.muted, palette.ink, 0.55));
      EXPECT_EQ(look.inputFill.has_value(), c.inputFill);
      if (c.inputFill) EXPECT_EQ(*look.inputFill, at(white, 0.07));
    }
  }
}

// Same inputs as the table's "light, outside, live blur" row, which leaves out the last argument
// and gets live blur with a tint of 0.78. Passing false turns the blur off and raises the tint to
// 0.94, as in a sheet without a picture.
TEST(GlassLook, ALiveBlurOverItsBudgetGivesWayToACoveringTint) {
  const GlassLook look = glassLook(AppPalette::light(), false, std::nullopt, 28, 0.78, false);
  EXPECT_FALSE(look.liveBlur);
  EXPECT_DOUBLE_EQ(look.tintOpacity, 0.94);
}

TEST(GlassLook, TheFaceGradientPaintsWhatTheFourLayersPaint) {
  struct Case {
    bool dark;
    std::optional<bool> sheet;
  };
  for (const Case& c :
       {Case{false, std::nullopt}, Case{true, std::nullopt}, Case{false, true}, Case{true, true}, Case{true, false}}) {
    SCOPED_TRACE(testing::Message() << "dark " << c.dark << " sheet " << c.sheet.value_or(false));
    const AppPalette palette = c.dark ? AppPalette::dark() : AppPalette::light();
    const GlassLook look = glassLook(palette, c.dark, c.sheet, 0.0, 0.6);
    const QRect r(0, 0, 320, 180);
    QImage layered(r.size(), QImage::Format_ARGB32_Premultiplied);
    layered.fill(QColor(90, 140, 60));
    // The copy keeps the plain background, since painting on the first image detaches it. Both
    // ways of painting thus start from equal pixels.
    QImage one = layered;
    {
      QPainter p(&layered);
      // The order matters: each layer blends over the ones before it, so shade lies lowest and
      // sheen on top.
      p.fillRect(r, look.shade);
      p.fillRect(r, look.tint);
      QLinearGradient glow(r.topLeft(), r.bottomRight());
      glow.setColorAt(0.0, look.glowStart);
      glow.setColorAt(1.0, withOpacity(look.glowStart, 0.0));
      p.fillRect(r, glow);
      QLinearGradient sheen(r.topLeft(), r.bottomRight());
      sheen.setColorAt(0.0, look.sheenStart);
      // The sheen is gone at 40% of the diagonal. Starting from 0.4 it has 0.2 left at 20%, so the
      // single gradient has to follow this bend as well.
      sheen.setColorAt(0.4, withOpacity(look.sheenStart, 0.0));
      sheen.setColorAt(1.0, withOpacity(look.sheenStart, 0.0));
      p.fillRect(r, sheen);
    }
    {
      QPainter p(&one);
      QLinearGradient face(r.topLeft(), r.bottomRight());
      face.setStops(glassFaceStops(look));
      p.fillRect(r, face);
    }
    int worst = 0;
    for (int y = 0; y < r.height(); ++y)
      for (int x = 0; x < r.width(); ++x) {
        const QColor a = layered.pixelColor(x, y);
        const QColor b = one.pixelColor(x, y);
        // Keeps the largest channel difference, so 57,600 pixels end in one check; up to 3 of 255
        // is left for the rounding of four blends against one.
        worst = std::max(
            {worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
      }
    EXPECT_LE(worst, 3);
  }
}

TEST(GlassFace, APanelBeingResizedPaintsItsFaceDirectlyAndKeepsItOnceTheSizeStandsStill) {
  QWidget window;
  window.resize(600, 600);
  auto* panel = new GlassSurface(nullptr, {.borderRadius = 23}, &window);
  // The counter is static and shared by all panels, so the test counts from its present value.
  const int before = GlassSurface::facesMade();
  panel->setGeometry(0, 0, 457, 301);
  panel->grab();
  EXPECT_EQ(GlassSurface::facesMade(), before + 1);  // its first paint keeps one
  // A drag: a new height at every paint keeps no face.
  QImage direct;
  // Four heights, 311 to 341, each set before its paint, so no paint meets the size of the one
  // before. The last one leaves a directly painted image at 341 to compare with the kept face.
  for (int h = 311; h <= 341; h += 10) {
    panel->setGeometry(0, 0, 457, h);
    direct = panel->grab().toImage();
  }
  EXPECT_EQ(GlassSurface::facesMade(), before + 1);
  // Standing still: the next paint keeps one, and later ones copy it.
  const QImage kept = panel->grab().toImage();
  panel->grab();
  // Two grabs at an unchanged size add one face: the first makes it, the second reuses it.
  EXPECT_EQ(GlassSurface::facesMade(), before + 2);
  // Must hold before the loops, which read both images at the same coordinates.
  ASSERT_EQ(kept.size(), direct.size());
  int worst = 0;
  for (int y = 0; y < kept.height(); ++y)
    for (int x = 0; x < kept.width(); ++x) {
      const QColor a = kept.pixelColor(x, y);
      const QColor b = direct.pixelColor(x, y);
      worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                        std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
    }
  EXPECT_LE(worst, 1);
}

TEST(GlassLook, TheSheetScrimIsLighterOverThePicture) {
  EXPECT_EQ(glassSheetScrim(true, 1.0), withOpacity(glass_colors::kSheetScrim, 0.14));
  EXPECT_EQ(glassSheetScrim(false, 1.0), withOpacity(glass_colors::kSheetScrim, 0.38));
  // The second argument scales the opacity: 0.38 * 0.5 = 0.19.
  EXPECT_EQ(glassSheetScrim(false, 0.5), withOpacity(glass_colors::kSheetScrim, 0.19));
}

TEST(GlassSheetScope, PanelsKnowWhetherTheyStandInASheetAndOverItsPicture) {
  auto* outside = new GlassSurface(new QLabel(QStringLiteral("buiten")));
  QWidget page;
  outside->setParent(&page);
  EXPECT_EQ(GlassSheetScope::hasBackdropOf(outside), std::nullopt);
  EXPECT_DOUBLE_EQ(outside->look().tintOpacity, 0.78);

  auto* panel = new GlassSurface(new QLabel(QStringLiteral("binnen")));
  auto* holder = new QWidget;
  panel->setParent(holder);
  // Made after the panel already has its parent, and the panel still finds it: the tint goes to
  // 0.58 without the panel being told.
  GlassSheetScope scope(holder, true);
  EXPECT_EQ(GlassSheetScope::hasBackdropOf(panel), true);
  EXPECT_DOUBLE_EQ(panel->look().tintOpacity, 0.58);

  int changes = 0;
  QObject::connect(&scope, &GlassSheetScope::hasBackdropChanged, [&] { ++changes; });
  // Setting the value it already has sends no signal, so listeners hear of real changes only.
  scope.setHasBackdrop(true);
  EXPECT_EQ(changes, 0);
  scope.setHasBackdrop(false);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(GlassSheetScope::hasBackdropOf(panel), false);
  // The same panel now reports the covering tint, so its look follows the scope after creation
  // too.
  EXPECT_DOUBLE_EQ(panel->look().tintOpacity, 0.94);
}

}  // namespace
}  // namespace quorvel
