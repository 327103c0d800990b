/*
 * Takes pictures of the board sharing sheet as an owner and as a viewer sees it. The owner's round
 * also moves the sheet down and up by keyboard, opens a member's role menu and creates an
 * invitation. The steps build on each other: each one leaves the sheet where the next expects it,
 * and the frame is torn down after each role.
 */
#include "app/state/theme_mode_provider.h"
#include "tests/screens/sharing/share_fixture.h"
#include "tests/screenshots/pictures.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QTest>

namespace quorvel::test {
namespace {

class SharingPictures : public ShareSheetFixture {
protected:
  // Unlike the size, the theme mode is not set here; the test sets it once per look, before the
  // sheet opens.
  void look(const Look& look) {
    frame->resize(look.size);
    frame->navigator().finishTransition();
    QCoreApplication::processEvents();
  }
};

TEST_F(SharingPictures, AnOwnersSheetWithANewInvitationAndAViewersSheet) {
  answer("POST", "/api/boards/b1/invites", shareNewInvite("i3", "ABCD-1234", 1, "editor"), 201);
  for (const Look& each : looks({420, 760}, {1200, 900})) {
    container.notifier(themeModeProvider)->setThemeMode(each.mode);
    for (const std::string role : {"owner", "viewer"}) {
      // The workspace kept from the previous round belongs to the other role, so it has to be
      // loaded again.
      container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
      open(role);
      look(each);
      shoot(frame.get(), QStringLiteral("share-sheet-") + QString::fromStdString(role), each);
      if (role == "owner") {
        // One step down gives the low picture, two steps up the high one, and one more down brings
        // the sheet back to where it began.
        QTest::keyClick(frame->windowHandle(), Qt::Key_Down, Qt::ControlModifier);
        look(each);
        shoot(frame.get(), QStringLiteral("share-sheet-low"), each);
        QTest::keyClick(frame->windowHandle(), Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(frame->windowHandle(), Qt::Key_Up, Qt::ControlModifier);
        look(each);
        shoot(frame.get(), QStringLiteral("share-sheet-high"), each);
        QTest::keyClick(frame->windowHandle(), Qt::Key_Down, Qt::ControlModifier);
        look(each);
        // A member's role menu opens inside the sheet.
        click(QStringLiteral("share-member-role-u2"));
        look(each);
        shoot(frame.get(), QStringLiteral("share-sheet-role-menu"), each);
        // Sent to the widget with focus, not to the window as the keys above are, so that it
        // reaches the open menu.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        look(each);
      }
      if (role == "owner") {
        click(QStringLiteral("share-create"));
        waitUntil([&] { return shown(QStringLiteral("share-created")); });
        click(QStringLiteral("share-copy-code"));
        look(each);
        key<QWidget>(QStringLiteral("share-created"))->parentWidget()->update();
        auto* area = frame->findChild<QAbstractScrollArea*>(QStringLiteral("sheet-body"));
        // Scrolls to the end of the sheet, so that the new invitation is in view.
        if (area) area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        shoot(frame.get(), QStringLiteral("share-sheet-invitation"), each);
      }
      frame.reset();
      flushDeletes();
    }
  }
}

}  // namespace
}  // namespace quorvel::test
