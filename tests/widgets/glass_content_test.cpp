#include "tests/widgets/glass_fixture.h"

#include "app/theme/theme_manager.h"
#include "app/widgets/text/text_field.h"
#include "tests/support/qstring_printer.h"

#include <QImage>

namespace quorvel::test {
namespace {

QColor over(const QColor& below, const QColor& top) {
  const double a = top.alphaF();
  return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a), top.greenF() * a + below.greenF() * (1 - a),
                          top.blueF() * a + below.blueF() * (1 - a));
}

bool near(const QColor& a, const QColor& b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// What stands in a glass panel paints from the panel's palette: muted moved towards ink, and text
// fields filled with faint white in a dark sheet over its picture; next to the panel nothing changes.
TEST(GlassContent, ThePanelsContentPaintsFromTheGlassPaletteAndFollowsTheTheme) {
  motion::setDurationScale(0);
  ThemeManager theme;
  QWidget page;
  auto* beside = new PlainLabel(QStringLiteral("naast"), TextStyle::body, Tone::muted, &page);
  auto* inner = new QWidget;
  auto* deep = new PlainLabel(QStringLiteral("diep"), TextStyle::body, Tone::muted, new QWidget(inner));
  auto* field = new TextField(QStringLiteral("Titel"), TextField::Mode::text, inner);
  auto* holder = new QWidget;
  auto* panel = new GlassSurface(inner, {}, holder);
  GlassSheetScope scope(holder, true);
  auto* outsidePanel = new GlassSurface(new QWidget, {}, &page);
  auto* outsideField = new TextField(QStringLiteral("Titel"), TextField::Mode::text, outsidePanel);

  struct Case {
    ThemeMode mode;
    const AppPalette* palette;
    bool fieldFilled;  // in the sheet over its picture
  };
  for (const Case& c :
       {Case{ThemeMode::light, &AppPalette::light(), false}, Case{ThemeMode::dark, &AppPalette::dark(), true},
        Case{ThemeMode::light, &AppPalette::light(), false}}) {
    theme.setThemeMode(c.mode);
    ASSERT_EQ(AppPalette::of(beside), *c.palette);
    const QColor glassMuted = lerpColor(c.palette->muted, c.palette->ink, 0.55);
    EXPECT_EQ(AppPalette::of(deep).muted, glassMuted);
    EXPECT_EQ(AppPalette::of(field).muted, glassMuted);
    EXPECT_EQ(AppPalette::of(deep).ink, c.palette->ink);
    EXPECT_EQ(AppPalette::of(outsideField).muted, glassMuted);
    // The panel itself stands in the outer palette: its own look is not moved twice.
    EXPECT_EQ(AppPalette::of(panel), *c.palette);
    EXPECT_EQ(panel->look().muted, glassMuted);

    EXPECT_EQ(GlassSurface::inputFillOf(field).has_value(), c.fieldFilled);
    if (c.fieldFilled) EXPECT_EQ(*GlassSurface::inputFillOf(field), withOpacity(Qt::white, 0.07));
    EXPECT_EQ(GlassSurface::inputFillOf(outsideField), std::nullopt);
  }

  // Without the picture the dark sheet's fields keep their own fill.
  theme.setThemeMode(ThemeMode::dark);
  scope.setHasBackdrop(false);
  EXPECT_EQ(GlassSurface::inputFillOf(field), std::nullopt);
}

// In a dark sheet over its picture the field's box is the panel under faint white, as painted.
TEST_F(GlassTest, ADarkSheetOverItsPictureFillsItsTextFieldsWithFaintWhite) {
  ThemeManager theme;
  theme.setThemeMode(ThemeMode::dark);
  auto outcome = openSheet(page, [] { return bottomPanel(QStringLiteral("Kaart bewerken"), true); });
  waitUntil([&] { return sheet() != nullptr; });
  ASSERT_TRUE(sheet()->hasPicture());
  QCoreApplication::processEvents();
  auto* field = byKey<TextField>(sheet(), QStringLiteral("sheet-field"));
  auto* panel = byKey<GlassSurface>(sheet(), QStringLiteral("sheet-panel"));
  const QImage shot = frame->grab().toImage();
  // Just inside the box's right end (no text there), and just right of the box on the panel.
  const QPoint inField = field->mapTo(frame.get(), QPoint(field->width() - 20, 28));
  const QPoint onPanel = field->mapTo(frame.get(), QPoint(field->width() + 8, 28));
  ASSERT_TRUE(panel->rect().contains(panel->mapFrom(frame.get(), onPanel)));
  const QColor expected = over(shot.pixelColor(onPanel), withOpacity(Qt::white, 0.07));
  EXPECT_TRUE(near(shot.pixelColor(inField), expected, 3))
      << shot.pixelColor(inField).name().toStdString() << " vs " << expected.name().toStdString();
  frame->navigator().pop();
}

}  // namespace
}  // namespace quorvel::test
