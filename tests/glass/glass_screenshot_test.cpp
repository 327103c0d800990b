/*
 * Drives a framed page through theme and overlay states and saves a grab of the frame in each, so
 * the assertions cover only the state reached and the file being written, not how it looks. Each
 * round sets the theme, opens an overlay, waits until it can be found, lets pending events run,
 * grabs the frame and pops the overlay before the next one opens. Frame, page and store come from
 * the fixture and are shared by all steps of a test.
 */
#include "tests/glass/glass_fixture.h"

#include "app/theme/theme_manager.h"
#include "app/widgets/pickers.h"

namespace quorvel::test {
namespace {

// Pictures of a glass sheet over a busy page, with its picture and without, and of a top bar that
// blurs live, in light and dark; written to build/tests/screenshots for a person to look at.
TEST_F(GlassTest, PicturesOfTheSheetAndALiveBlurInLightAndDark) {
  ThemeManager theme;
  auto* bar = new GlassSurface(
      new PlainLabel(QStringLiteral("Werk · 12 kaarten"), TextStyle::titleMedium),
      {.borderRadius = 18, .blurSigma = 28, .opacity = 0.6, .padding = QMargins(20, 12, 20, 12)}, page);
  bar->setObjectName(QStringLiteral("top-bar"));
  bar->setGeometry(200, 60, 400, 56);
  // Qt keeps a child added to an already visible parent hidden until it is shown.
  bar->show();

  for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    theme.setThemeMode(mode);
    QCoreApplication::processEvents();
    const QString name = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
    ASSERT_TRUE(frame->grab().save(screenshotDir() + QStringLiteral("/glass-live-%1.png").arg(name)));

    for (const bool withPicture : {true, false}) {
      if (withPicture) {
        // The preference has to be settled before the sheet opens. The plain pass leaves it set,
        // so the dark round must remove it again.
        store->inner.remove(kPhotographDisabledKey);
      } else {
        store->inner.setBool(kPhotographDisabledKey, true);
      }
      auto outcome = openSheet(page, [] { return bottomPanel(QStringLiteral("Kaart bewerken"), true); });
      waitUntil([&] { return sheet() != nullptr; });
      ASSERT_EQ(sheet()->hasPicture(), withPicture);
      QCoreApplication::processEvents();
      // The dark round without a picture gives "/glass-sheet-dark-plain.png".
      const QString file = QStringLiteral("/glass-sheet-%1-%2.png").arg(name, withPicture ? "picture" : "plain");
      ASSERT_TRUE(frame->grab().save(screenshotDir() + file));
      frame->navigator().pop();
      ASSERT_TRUE(outcome->done);
      // A closed sheet still in the tree would satisfy the next wait at once.
      flushDeletes();
    }
  }
}

// The two pickers open in light and dark.
TEST_F(GlassTest, PicturesOfThePickersInLightAndDark) {
  ThemeManager theme;
  for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    theme.setThemeMode(mode);
    const QString name = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
    // Nothing here needs the picked date, so the result is let go.
    detach(pickDate(page, QDate(2026, 12, 16), QDate(2026, 12, 16)));
    waitUntil([&] { return hasKey(frame.get(), QStringLiteral("date-picker")); });
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame->grab().save(screenshotDir() + QStringLiteral("/picker-date-%1.png").arg(name)));
    frame->navigator().pop();
    // The date picker has to be gone before the time picker's picture is taken.
    flushDeletes();
    detach(pickTime(page, QTime(9, 30)));
    waitUntil([&] { return hasKey(frame.get(), QStringLiteral("time-picker")); });
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame->grab().save(screenshotDir() + QStringLiteral("/picker-time-%1.png").arg(name)));
    frame->navigator().pop();
    flushDeletes();
  }
}

}  // namespace
}  // namespace quorvel::test
