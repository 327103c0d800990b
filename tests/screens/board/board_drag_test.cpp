#include "app/screens/card/card_detail_sheet.h"
#include "tests/screens/board/board_fixture.h"

#include "app/screens/board/card_tile.h"
#include "app/screens/board/insert_slot.h"
#include "app/widgets/drag_controller.h"

#include <QPointer>

#include <chrono>

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::boardCard;
using test::boardList;
using test::boardReply;
using test::threeLists;

using BoardDrag = test::BoardScreenTest;

nlohmann::json bodyOf(const test::RecordedRequest& request) { return nlohmann::json::parse(request.body); }

TEST_F(BoardDrag, ALongPressMoveAndDropSendsOneMoveToTheListAndPlaceDroppedOn) {
  open();
  auto* tile = key<CardTile>(QStringLiteral("card-tile-a"));
  pickUp(tile);
  EXPECT_TRUE(dragActive());
  EXPECT_TRUE(tile->isDragged());
  moveOver(keyIn(QStringLiteral("list-column-l2"), QStringLiteral("card-slot-0")));
  EXPECT_TRUE(keyIn<InsertSlot>(QStringLiteral("list-column-l2"), QStringLiteral("card-slot-0"))->isActive());
  release();
  test::waitUntil([&] { return writes().size() == 1; });
  const test::RecordedRequest move = writes().front();
  EXPECT_EQ(move.method, "PATCH");
  EXPECT_EQ(move.path, "/api/cards/a");
  // Before d (position 1) of l2.
  EXPECT_EQ(bodyOf(move), nlohmann::json::parse(R"({"listId":"l2","position":0.0})"));
  EXPECT_FALSE(dragActive());
  EXPECT_EQ(tilesOf(QStringLiteral("l2")), (QStringList{"a", "d"}));
  EXPECT_EQ(tilesOf(QStringLiteral("l1")), (QStringList{"b", "c"}));
  waitForIdle();
  EXPECT_EQ(writes().size(), 1u);
}

TEST_F(BoardDrag, AListPickedUpByItsHeaderMovesSidewaysToTheListSlotDroppedOn) {
  open();
  pickUp(keyIn(QStringLiteral("list-column-l1"), QStringLiteral("list-name")));
  EXPECT_TRUE(dragActive());
  // A card slot on the way does not light up under a list.
  EXPECT_FALSE(keyIn<InsertSlot>(QStringLiteral("list-column-l1"), QStringLiteral("card-slot-0"))->isActive());
  moveOver(key(QStringLiteral("list-slot-3")));
  release();
  test::waitUntil([&] { return writes().size() == 1; });
  EXPECT_EQ(writes().front().method, "PATCH");
  EXPECT_EQ(writes().front().path, "/api/lists/l1");
  EXPECT_EQ(bodyOf(writes().front()), nlohmann::json::parse(R"({"position":4.0})"));
  EXPECT_FALSE(dragActive());
}

// A press released in time is a tap; Escape gives a drag up. Neither sends anything.
TEST_F(BoardDrag, AnEarlyReleaseIsATapAndEscapeCancelsWithoutARequest) {
  open();
  auto* tile = key<CardTile>(QStringLiteral("card-tile-b"));
  QTest::mousePress(window(), Qt::LeftButton, {}, inWindow(tile));
  timers.advance(499ms);
  EXPECT_FALSE(dragActive());
  QTest::mouseRelease(window(), Qt::LeftButton, {}, inWindow(tile));
  EXPECT_FALSE(DragController::of(tile)->isPressed());
  // The tap opens the card's sheet; it closes again before the drag.
  test::waitUntil([&] { return !frame->findChildren<CardDetailSheet*>().isEmpty(); });
  Route::of(frame->findChildren<CardDetailSheet*>().first())->close();
  frame->navigator().finishTransition();
  test::waitUntil([&] {
    test::flushDeletes();
    return frame->findChildren<CardDetailSheet*>().isEmpty();
  });
  waitForIdle();

  pickUp(tile);
  moveOver(keyIn(QStringLiteral("list-column-l3"), QStringLiteral("card-end-slot")));
  ASSERT_TRUE(dragActive());
  QTest::keyClick(window(), Qt::Key_Escape);
  EXPECT_FALSE(dragActive());
  EXPECT_FALSE(tile->isDragged());
  release();
  waitForIdle();
  EXPECT_TRUE(writes().empty());
  EXPECT_EQ(tilesOf(QStringLiteral("l1")), (QStringList{"a", "b", "c"}));
}

// A refresh that was on its way when the drag began lands during it: the dragged tile stays the
// same widget and the drop still goes out once; a refresh without the dragged card ends the drag.
TEST_F(BoardDrag, ARefreshDuringTheDragKeepsTheDraggedTileOrEndsTheDragWhenItsCardIsGone) {
  struct Case {
    const char* name;
    std::string reply;
    bool cardStays;
  };
  const std::vector<Case> cases = {
      {"another card renamed",
       boardReply({boardList("l1", 1), boardList("l2", 2), boardList("l3", 3)},
                  {boardCard("a", "l1", 1), boardCard("b", "l1", 2, R"(,"description":"x")"), boardCard("c", "l1", 3),
                   R"({"id":"d","list_id":"l2","title":"Nieuw","position":1.0,"completed":false})"}),
       true},
      {"the dragged card gone",
       boardReply({boardList("l1", 1), boardList("l2", 2), boardList("l3", 3)},
                  {boardCard("b", "l1", 2), boardCard("c", "l1", 3), boardCard("d", "l2", 1)}),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    server.clearRequests();
    const auto gate = once("GET", "/api/boards/b1/full", c.reply, 200, true);
    timers.advance(15s);
    test::waitUntil([&] { return gate->reached(); });
    QPointer<QWidget> tile = key(QStringLiteral("card-tile-a"));
    pickUp(tile);
    ASSERT_TRUE(dragActive());
    gate->release();
    if (c.cardStays) {
      test::waitUntil(
          [&] { return key<CardTile>(QStringLiteral("card-tile-d"))->shown().title == QStringLiteral("Nieuw"); });
      EXPECT_EQ(key(QStringLiteral("card-tile-a")), tile.data());
      EXPECT_TRUE(dragActive());
      moveOver(keyIn(QStringLiteral("list-column-l3"), QStringLiteral("card-end-slot")));
      release();
      test::waitUntil([&] { return writes().size() == 1; });
      EXPECT_EQ(writes().front().path, "/api/cards/a");
      EXPECT_EQ(bodyOf(writes().front()), nlohmann::json::parse(R"({"listId":"l3","position":0.0})"));
    } else {
      test::waitUntil([&] { return !dragActive(); });
      test::flushDeletes();
      EXPECT_FALSE(tile);
      release();
      waitForIdle();
      EXPECT_TRUE(writes().empty());
    }
    EXPECT_FALSE(dragActive());
    frame.reset();
    container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
  }
}

// The page going away mid-drag ends the drag too.
TEST_F(BoardDrag, ClosingThePageDuringADragEndsIt) {
  open();
  pickUp(key(QStringLiteral("card-tile-c")));
  ASSERT_TRUE(dragActive());
  QPointer<BoardScreen> page = screen;
  Route::of(screen)->close();
  frame->navigator().finishTransition();
  test::waitUntil([&] {
    test::flushDeletes();
    return !page;
  });
  EXPECT_FALSE(dragActive());
  release();
  EXPECT_TRUE(writes().empty());
}

// A move the server refuses is not left on screen: the board comes back as the server holds it.
TEST_F(BoardDrag, AMoveTheServerRefusesShowsTheServersOrderAndSaysSo) {
  open();
  answer("PATCH", "/api/cards/a", R"({"error":"nee"})", 500);
  pickUp(key(QStringLiteral("card-tile-a")));
  moveOver(keyIn(QStringLiteral("list-column-l2"), QStringLiteral("card-end-slot")));
  release();
  test::waitUntil([&] { return frame->messages().currentText() == QStringLiteral("Dat is niet gelukt."); });
  test::waitUntil([&] { return tilesOf(QStringLiteral("l1")) == QStringList({"a", "b", "c"}); });
  EXPECT_EQ(tilesOf(QStringLiteral("l2")), (QStringList{"d"}));
  EXPECT_GE(boardFetches(), 2u);
  EXPECT_FALSE(dragActive());
}

}  // namespace
}  // namespace quorvel
