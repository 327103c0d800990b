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

}  // namespace
}  // namespace quorvel::test
