/*
 * Photographs glass surfaces over a busy page, a top bar and a bottom sheet, and the date and time
 * pickers, in every look. Each sheet or picker is opened, waited for, shot, popped and flushed
 * before the next one, because a wait could otherwise be met at once by the one just closed.
 */
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "tests/screenshots/pictures.h"
#include "tests/widgets/glass_fixture.h"

namespace quorvel::test {
namespace {

// A glass sheet over a busy page, with its picture and without, and a top bar that blurs live.
TEST_F(GlassTest, PicturesOfTheSheetAndALiveBlur) {
  ThemeManager theme;
  auto* bar = new GlassSurface(
      new PlainLabel(QStringLiteral("Werk · 12 kaarten"), TextStyle::titleMedium),
      {.borderRadius = 18, .blurSigma = 28, .opacity = 0.6, .padding = QMargins(20, 12, 20, 12)}, page);
  bar->setObjectName(QStringLiteral("top-bar"));
  bar->setGeometry(10, 60, 380, 56);
  bar->show();

  for (const Look& look : looks()) {
    theme.setThemeMode(look.mode);
    frame->resize(look.size);
    shoot(frame.get(), QStringLiteral("glass-live"), look);
    for (const bool withPicture : {true, false}) {
      // The stored flag chooses the variant and is set before the sheet opens. The plain pass
      // leaves it on, so the picture pass has to remove it again for the next look.
      if (withPicture) {
        store->inner.remove(kPhotographDisabledKey);
      } else {
        store->inner.setBool(kPhotographDisabledKey, true);
      }
      auto outcome = openSheet(page, [] { return bottomPanel(QStringLiteral("Kaart bewerken"), true); });
      waitUntil([&] { return sheet() != nullptr; });
      shoot(frame.get(), withPicture ? QStringLiteral("glass-sheet-picture") : QStringLiteral("glass-sheet-plain"),
            look);
      frame->navigator().pop();
      flushDeletes();
    }
  }
}

TEST_F(GlassTest, PicturesOfThePickers) {
  ThemeManager theme;
  for (const Look& look : looks()) {
    theme.setThemeMode(look.mode);
    frame->resize(look.size);
    // The picked value is not needed, so the call is detached and the test goes on while the
    // picker is open.
    detach(pickDate(page, QDate(2026, 12, 16), QDate(2026, 12, 16), {.title = QStringLiteral("Deadline")}));
    waitUntil([&] { return hasKey(frame.get(), QStringLiteral("date-picker")); });
    shoot(frame.get(), QStringLiteral("picker-date"), look);
    frame->navigator().pop();
    flushDeletes();
    detach(pickTime(page, QTime(9, 30), QStringLiteral("Begintijd")));
    waitUntil([&] { return hasKey(frame.get(), QStringLiteral("time-picker")); });
    shoot(frame.get(), QStringLiteral("picker-time"), look);
    frame->navigator().pop();
    flushDeletes();
  }
}

}  // namespace
}  // namespace quorvel::test
