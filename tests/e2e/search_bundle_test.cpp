#include "tests/e2e/bundle_run.h"
#include "tests/e2e/demo_steps.h"
#include "tests/e2e/peer_fixture.h"

namespace quorvel::test {
namespace {

// Signed in by keyboard, "/" opens the search; a word typed with real keys finds the one card
// whose checklist holds it, and the keyboard opens that card's board from the hit.
TEST_F(PeerTest, TheSearchFindsAChecklistWordByRealKeysAndOpensItsBoard) {
  if (!BundleRun::available() || !BundleRun::canGiveInput()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const peer::DemoAccount demo = peer->seedDemo();
  std::string tripId;
  const nlohmann::json stored = peer->state();
  for (const auto& [id, board] : stored["boards"].items())
    if (board["name"] == "Zomervakantie") tripId = id;
  ASSERT_FALSE(tripId.empty());

  BundleRun run(QStringLiteral(QUORVEL_BUNDLE_PROGRAM), url(), QString::fromStdString(demo.email));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitForWindow());
  ASSERT_TRUE(run.focusWindow());
  ASSERT_TRUE(run.waitForCaret());
  ASSERT_TRUE(run.type(QString::fromStdString(demo.password)));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  const auto home = [](const QImage& screen) { return BundleRun::pixelsOf(screen, QColor(0x5b8def)) > 100; };
  ASSERT_TRUE(run.waitForScreen(home)) << "no boards home";

  ASSERT_TRUE(run.type(QStringLiteral("/")));
  ASSERT_TRUE(run.waitForCaret());
  ASSERT_TRUE(run.type(QStringLiteral("zonnebrand")));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  // The home's tiles are gone and the hit's bar in its board's colour stands on the search page.
  const auto hit = [](const QImage& screen) {
    return BundleRun::pixelsOf(screen, QColor(0x3fa66b)) == 0 && BundleRun::pixelsOf(screen, QColor(0xe0643c)) > 60;
  };
  const bool found = run.waitForScreen(hit);
  run.screenshot(e2eShot("search-hit.png"));
  ASSERT_TRUE(found) << "no hit; see search-hit.png";
  // The typed word's debounce and Enter asked once.
  EXPECT_EQ(peer->requestCount("GET", "/api/search"), 1);

  // Past the clear button and the two filter chips to the hit.
  ASSERT_TRUE(run.key(QStringLiteral("Tab"), 4));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  const std::string boardPath = "/api/boards/" + tripId + "/full";
  const bool opened = run.waitForScreen([&](const QImage&) { return peer->requestCount("GET", boardPath) >= 1; });
  run.screenshot(e2eShot("search-board.png"));
  ASSERT_TRUE(opened) << "the hit's board was not loaded; see search-board.png";
}

}  // namespace
}  // namespace quorvel::test
