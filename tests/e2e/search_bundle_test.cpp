#include "tests/e2e/bundle_run.h"
#include "tests/e2e/peer_fixture.h"

namespace quorvel::test {
namespace {

QString searchBundleShot(const char* name) {
  QDir().mkpath(QStringLiteral(QUORVEL_TEST_OUTPUT_DIR));
  return QStringLiteral(QUORVEL_TEST_OUTPUT_DIR "/") + QString::fromUtf8(name);
}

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
  run.screenshot(searchBundleShot("search-hit.png"));
  ASSERT_TRUE(found) << "no hit; see search-hit.png";
  // The typed word's debounce and Enter asked once.
  EXPECT_EQ(peer->requestCount("GET", "/api/search"), 1);

  // Past the clear button and the two filter chips to the hit.
  ASSERT_TRUE(run.key(QStringLiteral("Tab"), 4));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  const std::string boardPath = "/api/boards/" + tripId + "/full";
  const bool opened = run.waitForScreen([&](const QImage&) { return peer->requestCount("GET", boardPath) >= 1; });
  run.screenshot(searchBundleShot("search-board.png"));
  ASSERT_TRUE(opened) << "the hit's board was not loaded; see search-board.png";

  // Back, filter, share: the board's sharing sheet, then down its controls to "Uitnodiging maken".
  ASSERT_TRUE(run.key(QStringLiteral("Tab"), 3));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  const std::string membersPath = "/api/boards/" + tripId + "/members";
  ASSERT_TRUE(run.waitForScreen([&](const QImage&) { return peer->requestCount("GET", membersPath) >= 1; }))
      << "no sharing sheet";
  ASSERT_TRUE(run.waitForScreen(
      [&](const QImage&) { return peer->requestCount("GET", "/api/boards/" + tripId + "/invites") >= 1; }));
  run.screenshot(searchBundleShot("search-share.png"));
  ASSERT_TRUE(run.key(QStringLiteral("Tab"), 14));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  const std::string invitesPath = "/api/boards/" + tripId + "/invites";
  const bool made = run.waitForScreen([&](const QImage&) { return peer->requestCount("POST", invitesPath) == 1; });
  run.screenshot(searchBundleShot("search-invitation.png"));
  ASSERT_TRUE(made) << "no invitation made; see search-invitation.png";
  // The peer holds a third open invitation for the board, made with the sheet's first choices.
  const nlohmann::json after = peer->state();
  int open = 0;
  std::vector<nlohmann::json> added;
  for (const auto& [id, invite] : after["invites"].items()) {
    if (invite["board_id"] == tripId && !invite.value("revoked", false)) ++open;
    if (!stored["invites"].contains(id)) added.push_back(invite);
  }
  EXPECT_EQ(open, 3);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]["board_id"], tripId);
  EXPECT_EQ(added[0]["role"], "editor");
  EXPECT_EQ(added[0]["max_uses"], 1);
}

}  // namespace
}  // namespace quorvel::test
