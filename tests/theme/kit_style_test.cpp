#include "app/theme/kit_style.h"

#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/theme/theme_manager.h"
#include "tests/support/bundled_fonts.h"
#include "tests/theme/fake_appearance.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QToolTip>

namespace quorvel {
namespace {

// The handle's colour over the page's, as the eye weighs it.
int lightnessGap(const QColor& a, const QColor& b) { return std::abs(a.lightness() - b.lightness()); }

// A thin bar without arrows whose handle stands out from the page in both themes.
TEST(KitStyle, ScrollBarsAreAThinHandleInTheThemesMutedColour) {
  motion::setDurationScale(0);
  test::FakeAppearance appearance;
  ThemeManager theme(&appearance);
  KitStyle style;
  for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    SCOPED_TRACE(int(mode));
    theme.setThemeMode(mode);
    QWidget page;
    page.setAutoFillBackground(true);
    page.resize(40, 300);
    auto* bar = new QScrollBar(Qt::Vertical, &page);
    bar->setStyle(&style);
    bar->setRange(0, 1000);
    bar->setPageStep(300);
    EXPECT_EQ(bar->sizeHint().width(), KitStyleMetrics{}.scrollBarExtent);
    bar->setGeometry(0, 0, bar->sizeHint().width(), 300);

    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = 0;
    option.maximum = 1000;
    option.pageStep = 300;
    option.sliderPosition = 0;
    option.rect = bar->rect();
    EXPECT_TRUE(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar).isEmpty());
    EXPECT_TRUE(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar).isEmpty());
    const QRect handle = style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    EXPECT_EQ(handle.top(), 0);
    EXPECT_NEAR(handle.height(), 300 * 300 / 1300, 1);

    const QImage shown = page.grab().toImage();
    const QColor background = theme.palette().background;
    EXPECT_GE(lightnessGap(shown.pixelColor(handle.center()), background), 40);
    // Under the handle the bar leaves the page as it is.
    EXPECT_EQ(shown.pixelColor(5, 290), background);
  }
}

TEST(KitStyle, TooltipsUseTheSmallTextOfTheTypeScale) {
  test::loadTestFonts();
  installKitStyle();
  EXPECT_NE(qobject_cast<KitStyle*>(QApplication::style()), nullptr);
  EXPECT_EQ(QToolTip::font().family(), sansFamily());
  EXPECT_EQ(QToolTip::font().pixelSize(), textFont(TextStyle::small).pixelSize());
  // The other suites of this program run on Qt's own style.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

}  // namespace
}  // namespace quorvel
