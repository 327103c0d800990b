/*
 * Takes the join dialog through its empty, failed and busy states in the light and the dark theme
 * and saves a picture of each in the screenshot directory. One frame serves both themes, so each
 * round cancels the dialog and puts the plain 404 answer back before the next one starts.
 */
#include "app/screens/join/join_dialog.h"
#include "app/state/theme_mode_provider.h"
#include "app/widgets/button.h"
#include "tests/screens/boards/boards_fixture.h"

#include <QDir>
#include <QLineEdit>

namespace quorvel {
namespace {

class JoinPictures : public test::BoardsScreenTest {
protected:
  JoinPictures() {
    joinBoard = [this](QWidget*) { return showJoinDialog(context()); };
  }
};

TEST_F(JoinPictures, TheJoinDialogEmptyWithAnErrorAndBusyInLightAndDark) {
  answer("GET", "/api/boards", "[" + test::boardJson("b1", "Werk", "#e0643c") + "]");
  answer("POST", "/api/invites/redeem", R"({"error":"not found"})", 404);
  const QString dir = test::screenshotDir();
  open(ThemeMode::light, {1000, 680});
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("board-tile-b1")); });
  // The assertion leaves only this lambda: a picture that cannot be saved fails the test, but the
  // round goes on.
  auto shot = [&](const QString& name) {
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame->grab().save(QDir(dir).filePath(name)));
  };
  for (const auto& [mode, name] : {std::pair{ThemeMode::light, "light"}, std::pair{ThemeMode::dark, "dark"}}) {
    container.notifier(themeModeProvider)->setThemeMode(mode);
    click(QStringLiteral("join-board-tile"));
    shot(QStringLiteral("join-dialog-%1.png").arg(name));
    auto* field = key(QStringLiteral("join-code"))->findChild<QLineEdit*>();
    QTest::keyClicks(field, QStringLiteral("ABCDE-12345"));
    click(QStringLiteral("join-submit"));
    test::waitUntil([&] { return key(QStringLiteral("join-error"))->isVisibleTo(frame.get()); });
    shot(QStringLiteral("join-dialog-error-%1.png").arg(name));
    const auto hold = gate();
    // Held at the gate, so the request is still running when the busy picture is taken.
    answer("POST", "/api/invites/redeem", R"({"error":"not found"})", 404, hold);
    click(QStringLiteral("join-submit"));
    test::waitUntil([&] { return hold->reached(); });
    shot(QStringLiteral("join-dialog-busy-%1.png").arg(name));
    hold->release();
    test::waitUntil([&] { return key<Button>(QStringLiteral("join-submit"))->isEnabled(); });
    click(QStringLiteral("join-cancel"));
    test::flushDeletes();
    // Without the gate again: the next theme's first submission has to fail straight away for its
    // error picture.
    answer("POST", "/api/invites/redeem", R"({"error":"not found"})", 404);
  }
}

}  // namespace
}  // namespace quorvel
