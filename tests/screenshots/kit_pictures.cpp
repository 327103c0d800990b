#include <QApplication>
#include <QPainter>
#include <QTest>

#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "tests/screenshots/pictures.h"
#include "tests/support/bundled_fonts.h"
#include "tests/widgets/kit_page.h"

namespace quorvel::test {
namespace {

// Every kit control in its states, and one strip per theme with each focusable kind under keyboard
// focus.
TEST(KitPictures, TheKitPageAndItsFocusRings) {
  ASSERT_FALSE(loadTestFonts().isEmpty());
  motion::setDurationScale(0.0);
  ThemeManager theme;
  KitPage page;
  page.show();
  page.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));

  for (const Look& look : looks({760, 1180}, {1240, 960})) {
    theme.setThemeMode(look.mode);
    page.resize(look.size);
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    shoot(&page, QStringLiteral("kit"), look);
    if (look.size.width() < 1000) continue;
    if (walksAccessibleTree()) continue;  // a strip of pictures only

    // Each focusable kind under keyboard focus, with some room around it.
    QList<QPixmap> shots;
    int height = 0;
    for (QWidget* control : page.focusables()) {
      control->setFocus(Qt::TabFocusReason);
      QCoreApplication::processEvents();
      const QRect area = QRect(control->mapTo(&page, QPoint(0, 0)), control->size()).adjusted(-12, -12, 12, 12);
      shots.append(page.grab(area));
      height += shots.back().height() + 6;
    }
    QImage strip(QSize(page.width(), height + 6), QImage::Format_ARGB32);
    strip.fill(theme.palette().background);
    QPainter painter(&strip);
    int y = 6;
    for (const QPixmap& shot : shots) {
      painter.drawPixmap(QPoint(12, y), shot);
      y += shot.height() + 6;
    }
    painter.end();
    const QString file = QDir(pictureDir()).filePath(QStringLiteral("kit-focus-%1.png").arg(look.name));
    ASSERT_TRUE(strip.save(file));
  }
}

}  // namespace
}  // namespace quorvel::test
