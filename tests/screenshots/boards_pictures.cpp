/*
 * Photographs the boards home in every look, with its new-board dialog, theme menu and join
 * dialog, against canned server replies. Each test opens one frame, waits until the replies show
 * on screen, and then reuses that frame for all looks. Dialogs and menus are therefore closed, and
 * their deferred deletes flushed, before the next look searches for the same keys.
 */
#include <QLineEdit>

#include "app/state/theme_mode_provider.h"
#include "app/widgets/controls/button.h"
#include "tests/screens/boards/boards_fixture.h"
#include "tests/screenshots/pictures.h"

namespace quorvel::test {
namespace {

class BoardsPictures : public BoardsScreenTest {
protected:
  void look(const Look& look) {
    container.notifier(themeModeProvider)->setThemeMode(look.mode);
    frame->resize(look.size);
  }
};

TEST_F(BoardsPictures, TheHomeTheNewBoardDialogAndTheThemeMenu) {
  answer("GET", "/api/boards",
         "[" + boardJson("b1", "Werk", "#e0643c", "owner", 1) + "," +
             boardJson("b2", "Thuis en verbouwing van de zolder met een heel lange naam", "#d9a441", "editor", 3) +
             "," + boardJson("b3", "Sportclub", "#6e8b6b", "viewer", 12) + "," +
             boardJson("b4", "Studie", "#5f7ea6", "owner", 1) + "," +
             boardJson("b5", "Vakantie", "#8b6ca8", "owner", 2) + "]");
  answer("GET", "/api/inbox", inboxJson(4));
  open();
  // Boards and inbox come from separate requests, so the last tile and the caption are waited for
  // one by one; either may arrive first.
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("board-tile-b5")); });
  waitUntil([&] { return key<QLabel>(QStringLiteral("inbox-caption"))->text() == QStringLiteral("4 wachten op je"); });
  for (const Look& each : looks()) {
    look(each);
    shoot(frame.get(), QStringLiteral("boards-home"), each);
    click(QStringLiteral("new-board-tile"));
    shoot(frame.get(), QStringLiteral("new-board-dialog"), each);
    // The key belongs to the field around the editor, so the keystrokes go to the QLineEdit inside
    // it.
    QTest::keyClicks(key(QStringLiteral("new-board-name"))->findChild<QLineEdit*>(), QStringLiteral("Weekplan"));
    click(QStringLiteral("board-color-3"));
    click(QStringLiteral("template-chip-1"));
    shoot(frame.get(), QStringLiteral("new-board-dialog-chosen"), each);
    click(QStringLiteral("new-board-cancel"));
    flushDeletes();
    click(QStringLiteral("theme-button"));
    shoot(frame.get(), QStringLiteral("boards-theme-menu"), each);
    QTest::keyClick(frame->navigator().top(), Qt::Key_Escape);
    flushDeletes();
  }
}

// More boards than fit: the grid scrolled to its end, the floating button clear of the last tile.
TEST_F(BoardsPictures, ManyBoardsScrolledToTheEnd) {
  std::string boards;
  for (int i = 0; i < 14; ++i)
    boards += (i ? "," : "") + boardJson("b" + std::to_string(i), "Bord " + std::to_string(i), "#5f7ea6");
  answer("GET", "/api/boards", "[" + boards + "]");
  open();
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("board-tile-b13")); });
  for (const Look& each : looks()) {
    look(each);
    // The resize is handled first, so that the focus change scrolls a grid laid out for the new
    // size. Focusing the join tile is what brings the end into view.
    QCoreApplication::processEvents();
    key(QStringLiteral("join-board-tile"))->setFocus(Qt::TabFocusReason);
    shoot(frame.get(), QStringLiteral("boards-home-many"), each);
  }
}

TEST_F(BoardsPictures, TheJoinDialogEmptyWithAnErrorAndBusy) {
  answer("GET", "/api/boards", "[" + boardJson("b1", "Werk", "#e0643c") + "]");
  answer("POST", "/api/invites/redeem", R"({"error":"not found"})", 404);
  open();
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("board-tile-b1")); });
  for (const Look& each : looks()) {
    look(each);
    click(QStringLiteral("join-board-tile"));
    shoot(frame.get(), QStringLiteral("join-dialog"), each);
    QTest::keyClicks(key(QStringLiteral("join-code"))->findChild<QLineEdit*>(), QStringLiteral("ABCDE-12345"));
    click(QStringLiteral("join-submit"));
    waitUntil([&] { return key(QStringLiteral("join-error"))->isVisibleTo(frame.get()); });
    shoot(frame.get(), QStringLiteral("join-dialog-error"), each);
    // The gate holds the second reply back: once it is reached the request is under way, and the
    // dialog stays busy until the release. The button being enabled again shows that the reply was
    // handled, and only then is the dialog cancelled.
    const auto hold = gate();
    answer("POST", "/api/invites/redeem", R"({"error":"not found"})", 404, hold);
    click(QStringLiteral("join-submit"));
    waitUntil([&] { return hold->reached(); });
    shoot(frame.get(), QStringLiteral("join-dialog-busy"), each);
    hold->release();
    waitUntil([&] { return key<Button>(QStringLiteral("join-submit"))->isEnabled(); });
    click(QStringLiteral("join-cancel"));
    flushDeletes();
    // The next look's first submit must fail without waiting on a gate, so the gated reply is
    // replaced by a plain one.
    answer("POST", "/api/invites/redeem", R"({"error":"not found"})", 404);
  }
}

}  // namespace
}  // namespace quorvel::test
