#include "tests/e2e/bundle_run.h"
#include "tests/e2e/peer_fixture.h"

namespace quorvel::test {
namespace {

// The program itself, as scripts/demo starts it: its own profile, the peer's address already there.
TEST_F(PeerTest, TheBundleStartsOnAProfileOfItsOwnWithThePeerAsItsServer) {
  if (!BundleRun::available()) GTEST_SKIP() << "Xvfb is not installed";
  BundleRun run(QStringLiteral(QUORVEL_BUNDLE_PROGRAM), url(), QStringLiteral("demo@quorvel.test"));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitForWindow());
  QDir().mkpath(QStringLiteral(QUORVEL_TEST_OUTPUT_DIR));
  EXPECT_TRUE(run.screenshot(QStringLiteral(QUORVEL_TEST_OUTPUT_DIR "/bundle-start.png")));
  EXPECT_EQ(QSettings(run.preferenceFile(), QSettings::IniFormat).value(QStringLiteral("auth_server_url")), url());
}

// Someone at the keyboard: the e-mail address, Enter, the password, a click on "Inloggen".
TEST_F(PeerTest, SigningInByKeyboardAndMouseLandsOnTheHomeWithThePeersBoards) {
  if (!BundleRun::available() || !BundleRun::canGiveInput()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const peer::DemoAccount demo = peer->seedDemo();
  BundleRun run(QStringLiteral(QUORVEL_BUNDLE_PROGRAM), url(), QStringLiteral("iemand@example.org"));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitForWindow());
  // The filled button of the login form, in the light or the dark theme.
  const QColor accents[] = {QColor(0xE0643C), QColor(0xE87D57)};
  const auto submit = [&](const QImage& screen) -> std::optional<QPoint> {
    for (const QColor& accent : accents) {
      if (const auto at = BundleRun::widestRunOf(screen, accent); at) return at;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(run.waitForScreen([&](const QImage& screen) { return submit(screen).has_value(); }));
  ASSERT_TRUE(run.focusWindow());

  // The stored address is in the field, which has the focus with the cursor at the end: replace it.
  ASSERT_TRUE(run.key(QStringLiteral("End")));
  ASSERT_TRUE(run.key(QStringLiteral("BackSpace"), QStringLiteral("iemand@example.org").size()));
  ASSERT_TRUE(run.type(QString::fromStdString(demo.email)));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  ASSERT_TRUE(run.type(QString::fromStdString(demo.password)));
  QDir().mkpath(QStringLiteral(QUORVEL_TEST_OUTPUT_DIR));
  run.screenshot(QStringLiteral(QUORVEL_TEST_OUTPUT_DIR "/bundle-login-typed.png"));
  const auto button = submit(*run.screen());
  ASSERT_TRUE(button);
  ASSERT_TRUE(run.click(*button));

  // Both seeded boards show their colour bars once the home has their tiles.
  const auto home = [](const QImage& screen) {
    return BundleRun::pixelsOf(screen, QColor(0x5b8def)) > 100 && BundleRun::pixelsOf(screen, QColor(0x3fa66b)) > 100;
  };
  const bool seen = run.waitForScreen(home);
  EXPECT_TRUE(run.screenshot(QStringLiteral(QUORVEL_TEST_OUTPUT_DIR "/bundle-home.png")));
  ASSERT_TRUE(seen) << "no boards home; see bundle-home.png";
  EXPECT_EQ(peer->requestCount("POST", "/api/auth/login"), 1);
  EXPECT_GE(peer->requestCount("GET", "/api/boards"), 1);
}

}  // namespace
}  // namespace quorvel::test
