#include "tests/e2e/bundle_run.h"
#include "tests/e2e/demo_steps.h"
#include "tests/e2e/peer_fixture.h"

#include <QDeadlineTimer>

namespace quorvel::test {
namespace {

// The peer's card of that title, or none.
std::optional<nlohmann::json> inboxBundleCard(peer::Peer& peer, const std::string& title) {
  const nlohmann::json state = peer.state();
  for (const auto& [id, card] : state["cards"].items()) {
    if (card.value("title", "") == title) return card;
  }
  return std::nullopt;
}

// The local moment a card's timestamp field stands for; invalid when it has none.
QDateTime inboxBundleLocal(const nlohmann::json& card, const char* field) {
  if (!card.contains(field) || !card[field].is_string()) return {};
  return QDateTime::fromString(QString::fromStdString(card[field].get<std::string>()), Qt::ISODate).toLocalTime();
}

// Polls the peer's data until `seen` holds; false after the deadline.
bool inboxBundleWaitFor(const std::function<bool()>& seen, int milliseconds = 60000) {
  QDeadlineTimer deadline(milliseconds);
  while (!deadline.hasExpired()) {
    if (seen()) return true;
    QThread::msleep(50);
  }
  return seen();
}

// The light palette's colours the pages are found by.
constexpr QRgb kInboxBundleWeekBoard = 0x5b8def;
constexpr QRgb kInboxBundleSurface = 0xf2ede4;
constexpr QRgb kInboxBundleAccent = 0xe0643c;

// Someone signs in, opens the inbox, types a line and Enter, then sorts: the first undated card
// dragged to the right by hand. The peer holds the new card with its parsed start, and the thrown
// card due today. The program runs on the wall clock, so "today" is the test machine's.
TEST_F(PeerTest, AnInboxLineAndACardThrownRightReachThePeer) {
  if (!BundleRun::available() || !BundleRun::canGiveInput()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const peer::DemoAccount demo = peer->seedDemo();
  BundleRun run(QStringLiteral(QUORVEL_BUNDLE_PROGRAM), url(), QString::fromStdString(demo.email));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitForWindow());
  ASSERT_TRUE(run.focusWindow());
  ASSERT_TRUE(run.waitForCaret());
  ASSERT_TRUE(run.type(QString::fromStdString(demo.password)));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  const bool home = run.waitForScreen(
      [](const QImage& screen) { return BundleRun::pixelsOf(screen, QColor(kInboxBundleWeekBoard)) > 100; });
  run.screenshot(e2eShot("inbox-bundle-home.png"));
  ASSERT_TRUE(home) << "no boards home; see inbox-bundle-home.png";

  // The inbox tile is the first of the grid, just left of the first board's tile and its colour bar.
  const auto bar = BundleRun::centreOf(*run.screen(), QColor(kInboxBundleWeekBoard));
  ASSERT_TRUE(bar);
  ASSERT_TRUE(run.click(*bar + QPoint(-160, 64)));
  const bool inbox = run.waitForScreen(
      [](const QImage& screen) { return BundleRun::pixelsOf(screen, QColor(kInboxBundleWeekBoard)) == 0; });
  run.screenshot(e2eShot("inbox-bundle-inbox.png"));
  ASSERT_TRUE(inbox) << "the inbox did not open; see inbox-bundle-inbox.png";

  // Tab into the quick-add field: a caret blinks there.
  bool caret = false;
  for (int i = 0; i < 4 && !caret; ++i) {
    ASSERT_TRUE(run.key(QStringLiteral("Tab")));
    caret = run.waitForCaret(5000);
  }
  ASSERT_TRUE(caret) << "no caret in the quick-add field";
  ASSERT_TRUE(run.type(QStringLiteral("tandarts morgen 9:00")));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  ASSERT_TRUE(inboxBundleWaitFor([&] { return inboxBundleCard(*peer, "tandarts").has_value(); }));
  const QDate today = QDate::currentDate();
  EXPECT_EQ(inboxBundleLocal(*inboxBundleCard(*peer, "tandarts"), "start_at"),
            QDateTime(today.addDays(1), QTime(9, 0)));

  // Back from the field to "Opruimen · N", and into the swipe sort: its "Vandaag" button is the
  // accent circle, the deck the surface above it.
  ASSERT_TRUE(run.key(QStringLiteral("shift+Tab")));
  ASSERT_TRUE(run.key(QStringLiteral("space")));
  const bool sorting = run.waitForScreen(
      [](const QImage& screen) { return BundleRun::pixelsOf(screen, QColor(kInboxBundleAccent)) > 1500; });
  run.screenshot(e2eShot("inbox-bundle-sort.png"));
  ASSERT_TRUE(sorting) << "no swipe sort; see inbox-bundle-sort.png";
  const QImage sort = *run.screen();
  const auto todayButton = BundleRun::centreOf(sort, QColor(kInboxBundleAccent));
  ASSERT_TRUE(todayButton);
  const auto card =
      BundleRun::centreOf(sort, QColor(kInboxBundleSurface), QRect(0, 0, sort.width(), todayButton->y() - 80));
  ASSERT_TRUE(card);
  ASSERT_TRUE(run.pressAt(*card));
  ASSERT_TRUE(run.moveTo(*card + QPoint(260, 10), 10));
  ASSERT_TRUE(run.release());
  const bool thrown = inboxBundleWaitFor([&] {
    const auto found = inboxBundleCard(*peer, "Fietsband plakken");
    return found && inboxBundleLocal(*found, "due_date") == QDateTime(QDate::currentDate(), QTime(0, 0));
  });
  run.screenshot(e2eShot("inbox-bundle-thrown.png"));
  EXPECT_TRUE(thrown) << "the thrown card is not due today; see inbox-bundle-thrown.png";
}

}  // namespace
}  // namespace quorvel::test
