#include "app/screens/card/card_detail_sheet.h"
#include "tests/screens/board/board_fixture.h"

#include "app/screens/board/card_tile.h"
#include "app/screens/board/insert_slot.h"
#include "app/widgets/drag/drag_controller.h"
#include "app/widgets/drag/drag_layer.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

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

// The slots of `parent` that are open (active) now, by key.
QStringList openSlots(QWidget* parent) {
  QStringList open;
  for (InsertSlot* slot : parent->findChildren<InsertSlot*>())
    if (slot->isActive() && slot->isVisible()) open.append(slot->objectName());
  return open;
}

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

// A card lands in the slot nearest where it is let go over a column, whatever part of the column
// that is; that slot is the one open while the card hovers there. Off every column it springs back.
TEST_F(BoardDrag, ACardLandsInTheSlotNearestWhereItIsLetGoOverAColumn) {
  struct Case {
    const char* name;
    QString column;  // the list whose column the part lies in; empty: no column
    QString part;
    double x, y;  // where in the part, as fractions of its size
    QString slot;
    const char* body;  // of the move sent; none: nothing sent
  };
  const std::vector<Case> cases = {
      {"the lower half of another list's tile", "l2", "card-tile-d", 0.5, 0.75, "card-slot-1",
       R"({"listId":"l2","position":2.0})"},
      {"the upper half of that tile", "l2", "card-tile-d", 0.5, 0.25, "card-slot-0",
       R"({"listId":"l2","position":0.0})"},
      {"the empty part below the last tile", "l2", "list-cards", 0.5, 0.9, "card-end-slot",
       R"({"listId":"l2","position":2.0})"},
      {"the middle of an empty list's column", "l3", "", 0.5, 0.5, "card-end-slot",
       R"({"listId":"l3","position":0.0})"},
      {"another list's header", "l2", "list-name", 0.5, 0.5, "card-slot-0", R"({"listId":"l2","position":0.0})"},
      {"another list's composer", "l2", "add-card-button", 0.5, 0.5, "card-end-slot",
       R"({"listId":"l2","position":2.0})"},
      {"the gap between two columns", "", "list-slot-2", 0.5, 0.5, "", nullptr},
      {"the top bar", "", "board-title", 0.5, 0.5, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    server.clearRequests();
    pickUp(key(QStringLiteral("card-tile-a")));
    ASSERT_TRUE(dragActive());
    QWidget* column = c.column.isEmpty() ? nullptr : key(QStringLiteral("list-column-") + c.column);
    QWidget* part = c.part.isEmpty() ? column : column ? keyIn(column->objectName(), c.part) : key(c.part);
    moveOver(part, QPoint(int(part->width() * c.x), int(part->height() * c.y)));
    for (const QString list : {"l1", "l2", "l3"}) {
      const bool here = c.column == list;
      EXPECT_EQ(openSlots(key(QStringLiteral("list-column-") + list)), here ? QStringList{c.slot} : QStringList())
          << list.toStdString();
    }
    release();
    EXPECT_FALSE(dragActive());
    if (c.body) {
      test::waitUntil([&] { return writes().size() == 1; });
      EXPECT_EQ(writes().front().path, "/api/cards/a");
      EXPECT_EQ(bodyOf(writes().front()), nlohmann::json::parse(c.body));
    } else {
      waitForIdle();
      EXPECT_TRUE(writes().empty());
      EXPECT_EQ(tilesOf(QStringLiteral("l1")), (QStringList{"a", "b", "c"}));
    }
    frame.reset();
    container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
  }
}

// A list lands in the list slot nearest where it is let go over the row: over a column's right half
// after it, over its left half before it. Past the end of the row it springs back.
TEST_F(BoardDrag, AListLandsInTheListSlotNearestWhereItIsLetGoOverTheRow) {
  struct Case {
    const char* name;
    const char* column;
    double x;  // in the column, as a fraction of its width
    QString slot;
    const char* body;
  };
  const std::vector<Case> cases = {
      {"the right half of the last column", "l3", 0.75, "list-slot-3", R"({"position":4.0})"},
      {"the left half of the last column", "l3", 0.25, "list-slot-2", R"({"position":2.5})"},
      {"the middle of the right half of the middle column", "l2", 0.6, "list-slot-2", R"({"position":2.5})"},
      {"past the end of the row", "l3", 6.0, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(threeLists(), ThemeMode::light, {1400, 720});
    server.clearRequests();
    pickUp(keyIn(QStringLiteral("list-column-l1"), QStringLiteral("list-name")));
    ASSERT_TRUE(dragActive());
    QWidget* column = key(QStringLiteral("list-column-") + c.column);
    moveOver(column, QPoint(int(column->width() * c.x), column->height() / 2));
    EXPECT_EQ(openSlots(key(QStringLiteral("board-row"))), c.slot.isEmpty() ? QStringList() : QStringList{c.slot});
    release();
    EXPECT_FALSE(dragActive());
    if (c.body) {
      test::waitUntil([&] { return writes().size() == 1; });
      EXPECT_EQ(writes().front().path, "/api/lists/l1");
      EXPECT_EQ(bodyOf(writes().front()), nlohmann::json::parse(c.body));
    } else {
      waitForIdle();
      EXPECT_TRUE(writes().empty());
    }
    frame.reset();
    container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
  }
}

// During a drag the wheel scrolls the column under the pointer, Shift and a sideways wheel the
// board row, as the platform hands the wheel to the window; the card then lands where the pointer
// now is.
TEST_F(BoardDrag, TheWheelDuringADragScrollsTheColumnUnderThePointerAndShiftTheRow) {
  std::vector<std::string> cards{boardCard("d", "l2", 1)};
  for (int i = 0; i < 14; ++i) cards.push_back(boardCard("k" + std::to_string(i), "l1", i + 1));
  open(boardReply({boardList("l1", 1), boardList("l2", 2), boardList("l3", 3)}, cards), ThemeMode::light, {800, 600});
  auto* row = key<QScrollArea>(QStringLiteral("board-row"));
  auto* cardsOfL1 = keyIn<QScrollArea>(QStringLiteral("list-column-l1"), QStringLiteral("list-cards"));
  ASSERT_GT(row->horizontalScrollBar()->maximum(), 0);
  ASSERT_GT(cardsOfL1->verticalScrollBar()->maximum(), 0);
  const auto wheel = [&](QPoint angle, Qt::KeyboardModifiers modifiers = {}) {
    const QPoint at = pointer();
    QWheelEvent event(at, frame->mapToGlobal(at), QPoint(), angle, Qt::LeftButton, modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window(), &event);
  };

  pickUp(key(QStringLiteral("card-tile-d")));
  moveOver(cardsOfL1);
  wheel({0, -120});
  const int down = cardsOfL1->verticalScrollBar()->value();
  EXPECT_GT(down, 0);
  EXPECT_EQ(row->horizontalScrollBar()->value(), 0);
  // The slot that opens is one in view, at the pointer.
  const QStringList open = openSlots(key(QStringLiteral("list-column-l1")));
  ASSERT_EQ(open.size(), 1);
  auto* slot = keyIn(QStringLiteral("list-column-l1"), open.first());
  EXPECT_TRUE(QRect(cardsOfL1->viewport()->mapToGlobal(QPoint()), cardsOfL1->viewport()->size())
                  .intersects(QRect(slot->mapToGlobal(QPoint()), slot->size())));

  wheel({0, -120}, Qt::ShiftModifier);
  const int aside = row->horizontalScrollBar()->value();
  EXPECT_GT(aside, 0);
  EXPECT_EQ(cardsOfL1->verticalScrollBar()->value(), down);
  wheel({120, 0});
  EXPECT_LT(row->horizontalScrollBar()->value(), aside);
  EXPECT_EQ(cardsOfL1->verticalScrollBar()->value(), down);

  release();
  test::waitUntil([&] { return writes().size() == 1; });
  EXPECT_EQ(writes().front().path, "/api/cards/d");
  EXPECT_EQ(bodyOf(writes().front()).at("listId"), "l1");
}

// In a list of 2,500 cards, scrolled to its end by the wheel during the drag, a card dropped on the
// end area becomes the list's last card.
TEST_F(BoardDrag, ACardDroppedOnTheEndAreaOfAVeryLongListBecomesItsLastCard) {
  std::vector<std::string> cards{boardCard("d", "l2", 1)};
  for (int i = 0; i < 2500; ++i) cards.push_back(boardCard("k" + std::to_string(i), "l1", i + 1));
  open(boardReply({boardList("l1", 1), boardList("l2", 2)}, cards));
  auto* cardsOfL1 = keyIn<QScrollArea>(QStringLiteral("list-column-l1"), QStringLiteral("list-cards"));
  pickUp(key(QStringLiteral("card-tile-d")));
  moveOver(cardsOfL1);
  QScrollBar* bar = cardsOfL1->verticalScrollBar();
  // A turn of the wheel scrolls at most a page.
  for (int turn = 0; turn < 2000 && (bar->value() < bar->maximum() || bar->value() == 0); ++turn) {
    QWheelEvent event(pointer(), frame->mapToGlobal(pointer()), QPoint(), {0, -120 * 20}, Qt::LeftButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window(), &event);
    if (turn % 25 == 0) waitForIdle();
  }
  waitForIdle();
  ASSERT_GT(bar->value(), 0);
  ASSERT_EQ(bar->value(), bar->maximum());
  EXPECT_TRUE(keyIn(QStringLiteral("list-column-l1"), QStringLiteral("card-tile-k2499"))->isVisible());
  moveOver(keyIn(QStringLiteral("list-column-l1"), QStringLiteral("card-end-slot")));
  EXPECT_EQ(openSlots(key(QStringLiteral("list-column-l1"))), QStringList{"card-end-slot"});
  release();
  test::waitUntil([&] { return writes().size() == 1; });
  EXPECT_EQ(writes().front().path, "/api/cards/d");
  EXPECT_EQ(bodyOf(writes().front()), nlohmann::json::parse(R"({"listId":"l1","position":2501.0})"));
}

// Held near the row's left or right edge, a drag scrolls the row on the edge tick, so a list out of
// view can be reached; away from the edges the row holds still.
TEST_F(BoardDrag, ADragHeldNearTheRowsEdgeScrollsTheRowOnTheEdgeTick) {
  open(threeLists(), ThemeMode::light, {700, 600});
  auto* row = key<QScrollArea>(QStringLiteral("board-row"));
  QScrollBar* bar = row->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 60);
  QWidget* view = row->viewport();
  pickUp(key(QStringLiteral("card-tile-a")));
  moveOver(view, QPoint(view->width() - 20, view->height() / 2));
  timers.advance(16ms * 5);
  EXPECT_EQ(bar->value(), 30);
  moveOver(view, QPoint(view->width() / 2, view->height() / 2));
  timers.advance(16ms * 5);
  EXPECT_EQ(bar->value(), 30);
  moveOver(view, QPoint(20, view->height() / 2));
  timers.advance(16ms * 2);
  EXPECT_EQ(bar->value(), 18);
  // Far enough right, the last list comes into view and takes the card.
  moveOver(view, QPoint(view->width() - 10, view->height() / 2));
  timers.advance(2s);
  EXPECT_EQ(bar->value(), bar->maximum());
  moveOver(key(QStringLiteral("list-column-l3")));
  release();
  test::waitUntil([&] { return writes().size() == 1; });
  EXPECT_EQ(bodyOf(writes().front()), nlohmann::json::parse(R"({"listId":"l3","position":0.0})"));
}

// A tall tile grabbed low: the preview floats under the pointer, not its cover's height above it.
TEST_F(BoardDrag, APreviewStaysUnderThePointerWhereverTheTileWasGrabbed) {
  open(boardReply({boardList("l1", 1)}, {boardCard("a", "l1", 1, R"(,"cover_color":"#3fa66b","description":"x")")}));
  auto* tile = key(QStringLiteral("card-tile-a"));
  const QPoint grab(tile->width() / 2, tile->height() - 6);
  QTest::mousePress(window(), Qt::LeftButton, {}, inWindow(tile, grab));
  timers.advance(500ms);
  ASSERT_TRUE(dragActive());
  auto* layer = key<DragLayer>(QStringLiteral("drag-layer"));
  const QRect preview = layer->previewRect();
  ASSERT_FALSE(preview.isEmpty());
  ASSERT_LT(preview.height(), tile->height());
  const QPoint at = layer->mapFrom(frame.get(), inWindow(tile, grab));
  EXPECT_TRUE(preview.contains(at)) << preview.top() << " " << at.y();
  QTest::keyClick(window(), Qt::Key_Escape);
  QTest::mouseRelease(window(), Qt::LeftButton, {}, inWindow(tile, grab));
}

// The most opaque pixel `widget` paints with its children.
int mostOpaque(QWidget* widget) {
  QImage image(widget->size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  int most = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) most = std::max(most, qAlpha(image.pixel(x, y)));
  return most;
}

// The dragged card's circle dims with its tile and is whole again once the drag is over.
TEST_F(BoardDrag, TheDraggedCardsCircleDimsWithItsTile) {
  open(boardReply({boardList("l1", 1)}, {boardCard("a", "l1", 1)}));
  auto* tile = key<CardTile>(QStringLiteral("card-tile-a"));
  const int whole = mostOpaque(tile->check());
  ASSERT_GT(whole, 200);
  QTest::mousePress(window(), Qt::LeftButton, {}, inWindow(tile, QPoint(tile->width() - 20, 8)));
  timers.advance(500ms);
  ASSERT_TRUE(dragActive());
  EXPECT_NEAR(mostOpaque(tile->check()), whole * CardTileMetrics{}.dragOpacity, 3);
  QTest::keyClick(window(), Qt::Key_Escape);
  QTest::mouseRelease(window(), Qt::LeftButton, {}, inWindow(tile, QPoint(tile->width() - 20, 8)));
  EXPECT_EQ(mostOpaque(tile->check()), whole);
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
