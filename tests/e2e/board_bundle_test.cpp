#include "tests/e2e/bundle_run.h"
#include "tests/e2e/peer_fixture.h"

#include <functional>
#include <set>
#include <string>

namespace quorvel::test {
namespace {

QString boardBundleProgram() { return QStringLiteral(QUORVEL_BUNDLE_PROGRAM); }

QString boardBundleShot(const char* name) {
  QDir().mkpath(QStringLiteral(QUORVEL_TEST_OUTPUT_DIR));
  return QStringLiteral(QUORVEL_TEST_OUTPUT_DIR "/") + QString::fromUtf8(name);
}

// The stored id of the list called `name` on the board called `board`, and the list a card of that
// title is stored in.
std::string boardBundleListId(const nlohmann::json& state, const std::string& board, const std::string& name) {
  std::string boardId;
  for (const auto& [id, b] : state.at("boards").items())
    if (b.at("name") == board) boardId = id;
  for (const auto& [id, list] : state.at("lists").items())
    if (list.at("board_id") == boardId && list.at("name") == name) return id;
  return {};
}
std::string boardBundleListOf(const nlohmann::json& state, const std::string& title) {
  for (const auto& [id, card] : state.at("cards").items())
    if (card.at("title") == title) return card.at("list_id").get<std::string>();
  return {};
}

double boardBundlePosition(const nlohmann::json& state, const std::string& title) {
  for (const auto& [id, card] : state.at("cards").items())
    if (card.at("title") == title) return card.at("position").get<double>();
  return 0;
}

// The colour band of "Woonkamer verven" is the only place the board shows its green.
const QColor kBoardBundleBand(0x3fa66b);

// Signs in on `run` and opens "Verbouwing".
void boardBundleOpen(BundleRun& run, const peer::DemoAccount& demo) {
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitForWindow());
  ASSERT_TRUE(run.focusWindow());
  ASSERT_TRUE(run.waitForCaret());
  ASSERT_TRUE(run.type(QString::fromStdString(demo.password)));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  const QColor weekBoard(0x5b8def);
  const auto home = [&](const QImage& screen) {
    return BundleRun::pixelsOf(screen, weekBoard) > 100 && BundleRun::pixelsOf(screen, kBoardBundleBand) > 100;
  };
  ASSERT_TRUE(run.waitForScreen(home)) << "no boards home";

  // The home's green is the tile of "Verbouwing".
  const auto tile = BundleRun::centreOf(*run.screen(), kBoardBundleBand);
  ASSERT_TRUE(tile);
  ASSERT_TRUE(run.click(*tile));
  // The board: the band of its card, and no more tile of the week board.
  const auto board = [&](const QImage& screen) {
    return BundleRun::pixelsOf(screen, weekBoard) < 100 && BundleRun::pixelsOf(screen, kBoardBundleBand) > 2000;
  };
  const bool opened = run.waitForScreen(board);
  run.screenshot(boardBundleShot("board-bundle-open.png"));
  ASSERT_TRUE(opened) << "the board did not open; see board-bundle-open.png";
}

// Signs in on `run`, opens "Verbouwing" and picks up "Woonkamer verven" with a long press; `band`
// is where its colour band was.
void boardBundleLift(BundleRun& run, const peer::DemoAccount& demo, QPoint& band) {
  boardBundleOpen(run, demo);
  if (::testing::Test::HasFatalFailure()) return;
  band = *BundleRun::centreOf(*run.screen(), kBoardBundleBand);
  ASSERT_TRUE(run.pressAt(band));
  // Lifted: the card stays in place, dimmed, so its green is gone.
  const bool lifted =
      run.waitForScreen([&](const QImage& screen) { return BundleRun::pixelsOf(screen, kBoardBundleBand) == 0; });
  run.screenshot(boardBundleShot("board-bundle-lifted.png"));
  ASSERT_TRUE(lifted) << "no long press; see board-bundle-lifted.png";
}

// Waits until the peer holds "Woonkamer verven" in `list`; the peer's state then.
nlohmann::json boardBundleStoredIn(peer::Peer& peer, const std::string& list) {
  QDeadlineTimer deadline(30000);
  while (boardBundleListOf(peer.state(), "Woonkamer verven") != list && !deadline.hasExpired()) QThread::msleep(50);
  return peer.state();
}

class BoardBundle : public PeerTest {
protected:
  // On the bundle, signed in, "Woonkamer verven" picked up by hand, moved to `to` (given where its
  // band was) and let go there once `hover` (given the band and `to`) shows a change; `state` is the
  // peer's once it holds the card in "Review". `name` names the screenshots.
  void dragToReview(const std::string& name, const std::function<QPoint(QPoint)>& to,
                    const std::function<QRect(QPoint, QPoint)>& hover, nlohmann::json& state) {
    const peer::DemoAccount demo = peer->seedDemo();
    const std::string review = boardBundleListId(peer->state(), "Verbouwing", "Review");
    ASSERT_FALSE(review.empty());
    ASSERT_NE(boardBundleListOf(peer->state(), "Woonkamer verven"), review);
    BundleRun run(boardBundleProgram(), url(), QString::fromStdString(demo.email));
    QPoint band;
    boardBundleLift(run, demo, band);
    if (HasFatalFailure()) return;

    const QImage before = *run.screen();
    const QPoint target = to(band);
    ASSERT_TRUE(run.moveTo(target));
    const QRect changed = hover(band, target);
    const bool open =
        run.waitForScreen([&](const QImage& screen) { return screen.copy(changed) != before.copy(changed); });
    const std::string hovered = "board-bundle-" + name + "-hover.png";
    run.screenshot(boardBundleShot(hovered.c_str()));
    ASSERT_TRUE(open) << "no slot opened; see " << hovered;
    ASSERT_TRUE(run.release());

    // Back at full colour, in the other column.
    const bool dropped = run.waitForScreen([&](const QImage& screen) {
      const auto at = BundleRun::centreOf(screen, kBoardBundleBand);
      return at && std::abs(at->x() - target.x()) < 40;
    });
    const std::string shot = "board-bundle-" + name + "-dropped.png";
    run.screenshot(boardBundleShot(shot.c_str()));
    ASSERT_TRUE(dropped) << "the card is not in the next column; see " << shot;
    state = boardBundleStoredIn(*peer, review);
    ASSERT_EQ(boardBundleListOf(state, "Woonkamer verven"), review);
  }
};

// Signed in, the person opens "Verbouwing", picks up "Woonkamer verven" in "In uitvoering" with a
// long press and drops it at the top of "Review"; the peer then holds it in "Review", ahead of the
// cards that were there.
TEST_F(BoardBundle, ACardDraggedByHandToAnotherListIsStoredThere) {
  if (!BundleRun::available() || !BundleRun::canGiveInput()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  nlohmann::json state;
  // The next column, 280 px and a list slot further; its first slot lies just above its first
  // card, at the height of the band's top. The slot opens: the cards of "Review" move down.
  dragToReview(
      "top", [](QPoint band) { return QPoint(band.x() + 290, band.y() - 25); },
      [](QPoint band, QPoint to) { return QRect(to.x() - 130, band.y() + 60, 260, 200); }, state);
  if (HasFatalFailure()) return;
  EXPECT_LT(boardBundlePosition(state, "Woonkamer verven"), boardBundlePosition(state, "Offerte aannemer nakijken"));
}

// Let go over the middle of the next list's column, well below its cards and on none of its thin
// slots, the card lands in that list: the peer holds it in "Review", after the cards that were there.
TEST_F(BoardBundle, ACardLetGoOverTheMiddleOfAnotherListsColumnIsStoredInThatList) {
  if (!BundleRun::available() || !BundleRun::canGiveInput()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  nlohmann::json state;
  // The end area lights up under the pointer.
  dragToReview(
      "middle", [](QPoint band) { return QPoint(band.x() + 290, 500); },
      [](QPoint, QPoint to) { return QRect(to.x() - 100, to.y() - 150, 200, 300); }, state);
  if (HasFatalFailure()) return;
  EXPECT_GT(boardBundlePosition(state, "Woonkamer verven"), boardBundlePosition(state, "Offerte aannemer nakijken"));
}

// By keyboard only: "n" asks for a card, which goes into the first list, "Backlog"; the focus then
// stands on that list's "Kaart toevoegen", Space opens its composer, and three titles typed one after
// another, each ended by Return, all become cards of "Backlog". None of their letters is taken as a
// key of the program ("i" would open quick add and make inbox cards of them).
TEST_F(BoardBundle, CardsTypedInARowInAColumnsComposerAreAllStoredInThatList) {
  if (!BundleRun::available() || !BundleRun::canGiveInput()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const peer::DemoAccount demo = peer->seedDemo();
  const std::string backlog = boardBundleListId(peer->state(), "Verbouwing", "Backlog");
  ASSERT_FALSE(backlog.empty());
  BundleRun run(boardBundleProgram(), url(), QString::fromStdString(demo.email));
  boardBundleOpen(run, demo);
  if (HasFatalFailure()) return;

  ASSERT_TRUE(run.key(QStringLiteral("n")));
  ASSERT_TRUE(run.waitForCaret()) << "no new-card dialog";
  ASSERT_TRUE(run.type(QStringLiteral("Tegels zetten")));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  const auto stored = [&](const std::string& title) {
    QDeadlineTimer deadline(30000);
    while (boardBundleListOf(peer->state(), title).empty() && !deadline.hasExpired()) QThread::msleep(50);
    return boardBundleListOf(peer->state(), title);
  };
  ASSERT_EQ(stored("Tegels zetten"), backlog);

  ASSERT_TRUE(run.key(QStringLiteral("space")));
  ASSERT_TRUE(run.waitForCaret()) << "the composer did not open";
  const std::vector<std::string> titles{"internet opzeggen", "bus huren", "nieuwe sleutels"};
  for (const std::string& title : titles) {
    ASSERT_TRUE(run.type(QString::fromStdString(title)));
    ASSERT_TRUE(run.key(QStringLiteral("Return")));
  }
  for (const std::string& title : titles) EXPECT_EQ(stored(title), backlog) << title;
  run.screenshot(boardBundleShot("board-bundle-typed.png"));
  // Nothing else was made: no inbox card from a stray "i", no card of a part of a title.
  std::set<std::string> made;
  const nlohmann::json state = peer->state();
  for (const auto& [id, card] : state.at("cards").items()) {
    const std::string title = card.at("title");
    for (const std::string& typed : titles)
      if (title != typed && typed.find(title) != std::string::npos) made.insert(title);
  }
  EXPECT_TRUE(made.empty()) << *made.begin();
}

}  // namespace
}  // namespace quorvel::test
