#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "tests/e2e/bundle_run.h"
#include "tests/e2e/demo_steps.h"
#include "tests/e2e/peer_fixture.h"
#include "tests/support/bundled_fonts.h"

#include <QDeadlineTimer>
#include <QFontMetrics>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

namespace quorvel::test {
namespace {

// A suite of its own: the bundle runs take their time, and each suite has its own time limit.
class FailureBundle : public PeerTest {};

// The demo board "Deze week" on the home, and the colour band of "Woonkamer verven", the only
// place where "Verbouwing" shows its green.
const QColor kFailureBundleWeekBoard(0x5b8def);
const QColor kFailureBundleBand(0x3fa66b);

// How wide the message bar's text runs, from its first to its last column that is not the bar's ink;
// none while no bar shows in the lower half of the screen. The bar's rows are those where its ink
// runs on for a good part of its least width.
std::optional<int> failureBundleMessageWidth(const QImage& screen) {
  const QRgb ink = AppPalette::light().ink.rgb() & 0xffffff;
  const auto isInk = [&](int x, int y) { return (screen.pixel(x, y) & 0xffffff) == ink; };
  int top = -1, bottom = -1, left = INT_MAX, right = -1;
  for (int y = screen.height() / 2; y < screen.height(); ++y) {
    int count = 0, first = -1, last = -1;
    for (int x = 0; x < screen.width(); ++x) {
      if (!isInk(x, y)) continue;
      ++count;
      if (first < 0) first = x;
      last = x;
    }
    if (count < 200) continue;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (top < 0 || bottom - top < 30) return std::nullopt;
  // Inside the bar, clear of its rounded ends.
  int from = INT_MAX, to = -1;
  for (int y = top + 4; y <= bottom - 4; ++y) {
    for (int x = left + 14; x <= right - 14; ++x) {
      if (isInk(x, y)) continue;
      from = std::min(from, x);
      to = std::max(to, x);
    }
  }
  if (to < 0) return std::nullopt;
  return to - from + 1;
}

int failureBundleCards(const nlohmann::json& state, const std::string& title) {
  int found = 0;
  for (const auto& [id, card] : state.at("cards").items()) found += card.value("title", std::string()) == title;
  return found;
}

// Signed in on "Verbouwing", the person adds a card by "n" while the server is down: the bar says
// there is no connection (its text as wide as that sentence, not as the generic one) and the dialog
// comes back with the title typed. With the server back, Enter sends it and the server holds it once.
TEST_F(FailureBundle, WithTheServerDownAnActionSaysThereIsNoConnectionAndGoesThroughOnceItIsBack) {
  if (!BundleRun::available() || !BundleRun::canGiveInput()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  // On a data file, so the server comes back with what it held.
  QTemporaryDir folder;
  dataFile = folder.filePath(QStringLiteral("peer.json")).toStdString();
  restartPeer();
  const peer::DemoAccount demo = peer->seedDemo();
  withoutReminders(*peer);
  const std::string title = "Kaart zonder verbinding";

  loadTestFonts();
  const QFontMetrics body(textFont(TextStyle::body));
  const int noConnection = body.horizontalAdvance(QStringLiteral("Geen verbinding met de server."));
  const int generic = body.horizontalAdvance(QStringLiteral("Dat is niet gelukt."));
  ASSERT_GT(noConnection - generic, 30);

  BundleRun run(QStringLiteral(QUORVEL_BUNDLE_PROGRAM), url(), QString::fromStdString(demo.email));
  ASSERT_TRUE(signInToDemo(run, QString::fromStdString(demo.password), kFailureBundleWeekBoard));
  const auto tile = BundleRun::centreOf(*run.screen(), kFailureBundleBand);
  ASSERT_TRUE(tile);
  ASSERT_TRUE(run.click(*tile));
  const bool board = run.waitForScreen([](const QImage& s) {
    return BundleRun::pixelsOf(s, kFailureBundleWeekBoard) < 100 && BundleRun::pixelsOf(s, kFailureBundleBand) > 2000;
  });
  run.screenshot(e2eShot("failure-bundle-board.png"));
  ASSERT_TRUE(board) << "the board did not open; see failure-bundle-board.png";

  peer->stop();
  ASSERT_TRUE(run.key(QStringLiteral("n")));
  ASSERT_TRUE(run.waitForCaret()) << "no new card dialog";
  ASSERT_TRUE(run.type(QString::fromStdString(title)));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  std::optional<int> width;
  const bool said = run.waitForScreen([&](const QImage& s) {
    width = failureBundleMessageWidth(s);
    return width && std::abs(*width - noConnection) <= 4;
  });
  run.screenshot(e2eShot("failure-bundle-no-connection.png"));
  ASSERT_TRUE(said) << "no \"Geen verbinding met de server.\" (text " << width.value_or(-1) << " px wide, expected "
                    << noConnection << "); see failure-bundle-no-connection.png";

  // The dialog is back with what was typed: a caret blinks in it.
  ASSERT_TRUE(run.waitForCaret()) << "the new card dialog did not come back";
  startPeer();
  EXPECT_EQ(failureBundleCards(peer->state(), title), 0);
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  QDeadlineTimer deadline(60000);
  while (failureBundleCards(peer->state(), title) == 0 && !deadline.hasExpired()) QThread::msleep(50);
  run.screenshot(e2eShot("failure-bundle-back.png"));
  EXPECT_EQ(failureBundleCards(peer->state(), title), 1) << "see failure-bundle-back.png";
}

}  // namespace
}  // namespace quorvel::test
