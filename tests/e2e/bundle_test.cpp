#include "tests/e2e/bundle_run.h"
#include "tests/e2e/peer_fixture.h"

namespace quorvel::test {
namespace {

// This tree's bundle: in the normal tree the shipped configuration, so what only its flags bring
// cannot land unseen.
QString bundleTestProgram() { return QStringLiteral(QUORVEL_BUNDLE_PROGRAM); }

QString bundleTestShot(const char* name) {
  QDir().mkpath(QStringLiteral(QUORVEL_TEST_OUTPUT_DIR));
  return QStringLiteral(QUORVEL_TEST_OUTPUT_DIR "/") + QString::fromUtf8(name);
}

// The program itself, as scripts/demo starts it: its own profile, the peer's address already there.
TEST_F(PeerTest, TheBundleStartsOnAProfileOfItsOwnWithThePeerAsItsServer) {
  if (!BundleRun::available()) GTEST_SKIP() << "Xvfb is not installed";
  BundleRun run(bundleTestProgram(), url(), QStringLiteral("demo@quorvel.test"));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitForWindow());
  EXPECT_TRUE(run.screenshot(bundleTestShot("bundle-start.png")));
  EXPECT_EQ(QSettings(run.preferenceFile(), QSettings::IniFormat).value(QStringLiteral("auth_server_url")), url());
}

// Someone at the keyboard who signed in here before: the address is stored, so the caret blinks in
// the password field; the password and Enter sign in.
TEST_F(PeerTest, SigningInByKeyboardLandsOnTheHomeWithThePeersBoards) {
  if (!BundleRun::available() || !BundleRun::canGiveInput()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const peer::DemoAccount demo = peer->seedDemo();
  BundleRun run(bundleTestProgram(), url(), QString::fromStdString(demo.email));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitForWindow());
  ASSERT_TRUE(run.focusWindow());
  const bool typing = run.waitForCaret();
  run.screenshot(bundleTestShot("bundle-login.png"));
  ASSERT_TRUE(typing) << "no caret in a text field; see bundle-login.png";

  ASSERT_TRUE(run.type(QString::fromStdString(demo.password)));
  run.screenshot(bundleTestShot("bundle-login-typed.png"));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));

  // Both seeded boards show their colour bars once the home has their tiles.
  const auto home = [](const QImage& screen) {
    return BundleRun::pixelsOf(screen, QColor(0x5b8def)) > 100 && BundleRun::pixelsOf(screen, QColor(0x3fa66b)) > 100;
  };
  const bool seen = run.waitForScreen(home);
  EXPECT_TRUE(run.screenshot(bundleTestShot("bundle-home.png")));
  ASSERT_TRUE(seen) << "no boards home; see bundle-home.png";
  EXPECT_EQ(peer->requestCount("POST", "/api/auth/login"), 1);
  // One fetch each at sign-in, not one per part of the program that wants them.
  EXPECT_EQ(peer->requestCount("GET", "/api/boards"), 1);
  EXPECT_EQ(peer->requestCount("GET", "/api/inbox"), 1);
}

}  // namespace
}  // namespace quorvel::test
