/*
 * Saves pictures of the boards home, the new-board dialog and the theme menu as PNG files in the
 * screenshot directory. One frame serves for them all: it is opened once, switched from light to
 * dark in a loop, and at the end made narrow. The test checks that each picture could be saved,
 * not what it shows.
 */
#include "tests/screens/boards/boards_fixture.h"

#include "app/state/theme_mode_provider.h"

#include <QDir>
#include <QLineEdit>

namespace quorvel {
namespace {

using test::boardJson;

using BoardsPictures = test::BoardsScreenTest;

TEST_F(BoardsPictures, TheHomeAndTheNewBoardDialogInLightAndDark) {
  answer("GET", "/api/boards",
         "[" + boardJson("b1", "Werk", "#e0643c", "owner", 1) + "," +
             boardJson("b2", "Thuis en verbouwing van de zolder met een heel lange naam", "#d9a441", "editor", 3) +
             "," + boardJson("b3", "Sportclub", "#6e8b6b", "viewer", 12) + "," +
             boardJson("b4", "Studie", "#5f7ea6", "owner", 1) + "," +
             boardJson("b5", "Vakantie", "#8b6ca8", "owner", 2) + "]");
  answer("GET", "/api/inbox", test::inboxJson(4));
  const QString dir = test::screenshotDir();
  open(ThemeMode::light, {1000, 680});
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("board-tile-b5")); });
  // The boards and the inbox count come in separate replies, so both are awaited before the first
  // picture.
  test::waitUntil(
      [&] { return key<QLabel>(QStringLiteral("inbox-caption"))->text() == QStringLiteral("4 wachten op je"); });
  for (const auto& [mode, name] : {std::pair{ThemeMode::light, "light"}, std::pair{ThemeMode::dark, "dark"}}) {
    // The mode is changed in the container that the theme follows, which restyles the open frame
    // without building a new one.
    container.notifier(themeModeProvider)->setThemeMode(mode);
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame->grab().save(QDir(dir).filePath(QStringLiteral("boards-home-%1.png").arg(name))));
    click(QStringLiteral("new-board-tile"));
    ASSERT_TRUE(frame->grab().save(QDir(dir).filePath(QStringLiteral("new-board-dialog-%1.png").arg(name))));
    QTest::keyClicks(key(QStringLiteral("new-board-name"))->findChild<QLineEdit*>(), QStringLiteral("Weekplan"));
    click(QStringLiteral("board-color-3"));
    click(QStringLiteral("template-chip-1"));
    ASSERT_TRUE(frame->grab().save(QDir(dir).filePath(QStringLiteral("new-board-dialog-chosen-%1.png").arg(name))));
    click(QStringLiteral("new-board-cancel"));
    // Without this the next lookup could find a widget of the closed dialog.
    test::flushDeletes();
    click(QStringLiteral("theme-button"));
    ASSERT_TRUE(frame->grab().save(QDir(dir).filePath(QStringLiteral("boards-theme-menu-%1.png").arg(name))));
    QTest::keyClick(frame->navigator().top(), Qt::Key_Escape);
    test::flushDeletes();
  }
  // Narrow: the title above the controls.
  container.notifier(themeModeProvider)->setThemeMode(ThemeMode::light);
  // Less the 40 pixels of margin this leaves a header of 480, under the 560 it needs for one row.
  frame->resize(520, 680);
  QCoreApplication::processEvents();
  ASSERT_TRUE(frame->grab().save(QDir(dir).filePath(QStringLiteral("boards-home-narrow-light.png"))));
}

}  // namespace
}  // namespace quorvel
