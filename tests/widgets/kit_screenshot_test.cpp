#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>

#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "tests/support/bundled_fonts.h"
#include "tests/widgets/kit_page.h"

namespace quorvel {
namespace {

// Pictures of every control in light and dark, written to build/tests/screenshots for a person to
// look at; the test checks only that they were made.
TEST(KitScreenshots, KitPageInLightAndDark) {
  ASSERT_FALSE(test::loadTestFonts().isEmpty());
  motion::setDurationScale(0.0);
  ThemeManager theme;
  test::KitPage page;
  page.resize(1240, 900);
  page.show();
  page.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));

  for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    theme.setThemeMode(mode);
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QCoreApplication::processEvents();
    const QString name = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
    const QImage picture = page.grab().toImage();
    ASSERT_TRUE(picture.save(test::screenshotDir() + QStringLiteral("/kit-%1.png").arg(name)));
    EXPECT_EQ(picture.pixelColor(4, 4), theme.palette().background);

    // Keyboard focus on one control at a time, each with some room around it.
    const auto focusables = page.focusables();
    QImage strip(QSize(1240, 90 * focusables.size()), QImage::Format_ARGB32);
    strip.fill(theme.palette().background);
    QPainter painter(&strip);
    int y = 0;
    for (QWidget* control : focusables) {
      control->setFocus(Qt::TabFocusReason);
      QCoreApplication::processEvents();
      const QRect area = QRect(control->mapTo(&page, QPoint(0, 0)), control->size()).adjusted(-12, -12, 12, 12);
      painter.drawPixmap(QPoint(12, y + 6), page.grab(area));
      y += 90;
    }
    painter.end();
    ASSERT_TRUE(strip.save(test::screenshotDir() + QStringLiteral("/kit-focus-%1.png").arg(name)));
  }
}

}  // namespace
}  // namespace quorvel
