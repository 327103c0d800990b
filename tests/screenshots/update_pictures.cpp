/*
 * Takes pictures of the version line in a page's footer and of the dialog offering a newer
 * version, reusing one open page for all looks.
 */
#include "app/screens/update/update_dialog.h"
#include "tests/screens/update/update_fixture.h"
#include "tests/screenshots/pictures.h"

namespace quorvel::test {
namespace {

using UpdatePictures = UpdateScreensTest;

// The version line under a page, and the dialog that offers a new version.
TEST_F(UpdatePictures, TheVersionLineAndTheUpdateDialog) {
  // The version has to be known before the page opens; its build number 1 is below the offered
  // build 2.
  setVersion(QStringLiteral("1.0.0+1"));
  open();
  waitUntil([&] { return !page->footer->isHidden(); });
  for (const Look& look : looks()) {
    container.notifier(themeModeProvider)->setThemeMode(look.mode);
    frame->resize(look.size);
    shoot(frame.get(), QStringLiteral("version-line"), look);
    detach(
        showUpdateDialog(frame->navigator(), &frame->messages(),
                         {.build = 2,
                          .version = QStringLiteral("1.1.0"),
                          .notes = QStringLiteral("Zoeken vindt nu ook labels.\nDe weekweergave laadt sneller."),
                          .downloadUrl = QUrl(QStringLiteral("https://quorvel.example/downloads/quorvel-1.1.0.zip"))}));
    // The notes hold a line break, so the dialog is pictured with two lines of them.
    shoot(frame.get(), QStringLiteral("update-dialog"), look);
    // Closes the dialog, so that the next look's version line is not covered.
    click(QStringLiteral("update-later"));
    flushDeletes();
  }
}

}  // namespace
}  // namespace quorvel::test
