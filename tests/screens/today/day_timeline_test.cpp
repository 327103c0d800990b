/*
 * Drives a DayTimeline widget inside a window with simulated taps, long presses, drags and keys,
 * and compares its geometry and the actions it reports. The tests first call open() and then
 * show() with a moment and a day model; what the user's input causes arrives in the shared log as
 * short strings, such as "change a 660 60" for card a, new start minute and length. An hour is 56
 * px high, so 14 px make a quarter of an hour, and many expected numbers follow from that. Cases
 * that run in a loop share one timeline, which is why they clear the log before acting.
 */
#include "tests/screens/today/day_parts_fixture.h"

#include "app/theme/app_palette.h"
#include "app/widgets/drag/drag_controller.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>

#include <chrono>
#include <cstdlib>

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::local;
using test::plannedCard;
using test::timedEvent;
using Log = std::vector<std::string>;

using DayTimelineTest = test::DayPartsTest;

// On a grid that starts at 06:00 this moment lies at (600 - 360) / 60 * 56 = 224 px, the number
// several tests below expect.
const QDateTime kTodayTen = local(2026, 6, 2, 10);
const QDateTime kTomorrowTen = local(2026, 6, 1, 10);  // the day shown lies after "now"

TEST_F(DayTimelineTest, TheGridRunsFromItsFirstHourToMidnightWithShadingAndSideBySideItems) {
  open();
  struct Case {
    const char* name;
    std::vector<UpcomingCard> cards;
    int first;
    QStringList shades;
  };
  // The grid starts at 06:00 unless something lies earlier; then it starts at the whole hour
  // before it, so 05:20 (minute 320) gives 300. The shades cover what falls outside 09:00 to
  // 17:00, and the first one grows along with the grid.
  const std::vector<Case> cases = {
      {"all from 06:00",
       {plannedCard("a", 10, 0, 60), plannedCard("b", 10, 30, 60)},
       360,
       {"shade-360-540", "shade-1020-1440"}},
      {"a block at 05:20", {plannedCard("a", 5, 20, 30)}, 300, {"shade-300-540", "shade-1020-1440"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show(kTodayTen, test::dayModel(kTodayTen, c.cards));
    QWidget* ground = key(QStringLiteral("timeline-ground"));
    EXPECT_EQ(timeline->firstMinute(), c.first);
    // From 06:00 there are 18 hours, so 1008 px, and from 05:00 there are 19, so 1064 px. The
    // extra 76 px lie below midnight, since the first minute stands at y 0.
    EXPECT_EQ(ground->height(), int(std::ceil((1440 - c.first) / 60.0 * 56)) + 76);
    for (const QString& shade : c.shades) EXPECT_TRUE(has(shade)) << shade.toStdString();
  }
  // Two overlapping blocks share the width left of the 46 px gutter and the 6 px margin.
  const double width = key(QStringLiteral("timeline-ground"))->width();
  // 52 is the gutter of 46 px plus the margin of 6 px; the rest is split evenly because two blocks
  // overlap.
  const double column = (width - 52) / 2;
  show(kTodayTen, test::dayModel(kTodayTen, {plannedCard("a", 10, 0, 60), plannedCard("b", 10, 30, 60)}));
  const QRect a = key(QStringLiteral("block-a"))->geometry();
  const QRect b = key(QStringLiteral("block-b"))->geometry();
  EXPECT_EQ(a.x(), 46);
  // A block is 3 px narrower than its column, which leaves a gap between neighbours.
  EXPECT_NEAR(a.width(), column - 3, 1);
  EXPECT_NEAR(b.x(), 46 + column, 1);
  EXPECT_EQ(a.y(), 224);  // four hours of 56 px below 06:00
  // An hour is 56 px; the block stays 1.5 px short of it so that consecutive blocks do not touch.
  EXPECT_NEAR(a.height(), 54.5, 1);
  EXPECT_EQ(b.y(), 252);
  // The previous day started at 05:00. Its shade must be gone after the new model is shown, or it
  // would lie over the wrong hours.
  EXPECT_FALSE(has(QStringLiteral("shade-300-540")));
}

TEST_F(DayTimelineTest, TheNowLineStandsOnTodayOnlyWhereTheGridReachesIt) {
  open();
  struct Case {
    const char* name;
    QDateTime now;
    std::optional<int> y;
  };
  // The cards start at 09:00, so the grid begins at 06:00 in all three cases and 05:30 falls above
  // it.
  const Case cases[] = {
      {"today at 10:00", kTodayTen, 224},
      {"another day", kTomorrowTen, std::nullopt},
      {"today at 05:30, before the grid", local(2026, 6, 2, 5, 30), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show(c.now, test::dayModel(c.now, {plannedCard("a", 9, 0, 60)}));
    EXPECT_EQ(has(QStringLiteral("now-line")), c.y.has_value());
    // The line's widget begins 5 px above the minute it marks, so the offset has to be added
    // before comparing with the grid.
    if (c.y) EXPECT_EQ(key(QStringLiteral("now-line"))->geometry().top() + 5, *c.y);
  }
  // It passes under a block, so it never reads as the strike-through of the block's text.
  show(kTodayTen, test::dayModel(kTodayTen, {plannedCard("a", 9, 0, 120)}));
  // Grabbing the ground paints it with its children, so the pixels show which of the two really
  // lies on top; geometry alone could not tell.
  const QImage ground = key(QStringLiteral("timeline-ground"))->grab().toImage();
  const QRect block = key(QStringLiteral("block-a"))->geometry();
  const QColor accent = AppPalette::of(timeline).accent;
  // x 43 is still inside the 46 px gutter, left of any block, where the line has to be visible.
  EXPECT_EQ(ground.pixelColor(43, 224), accent);
  // Both points lie inside the block, which spans 09:00 to 11:00: one at the height of the line
  // and one 12 px lower. Equal colours mean the line does not show through.
  EXPECT_EQ(ground.pixelColor(block.center().x(), 224), ground.pixelColor(block.center().x(), 236));
  EXPECT_NE(ground.pixelColor(block.center().x(), 224), accent);
}

TEST_F(DayTimelineTest, ABlocksHeightAndItsBoardRoleDecideItsCheckBoxAndResizeZone) {
  open();
  struct Case {
    const char* name;
    UpcomingCard card;
    bool check;
    bool resize;
  };
  // The check box depends on height: 45 minutes (42 px) has room for it, 30 minutes (28 px) does
  // not. On a viewer's board height does not matter, since both controls stay away. A card
  // starting at 23:50 has ten minutes left to midnight, less than the 15 minutes a resize stops
  // at.
  const Case cases[] = {
      {"10 minutes", plannedCard("x", 10, 0, 10), false, true},
      {"30 minutes", plannedCard("x", 10, 0, 30), false, true},
      {"45 minutes", plannedCard("x", 10, 0, 45), true, true},
      {"45 minutes on a viewer's board", plannedCard("x", 10, 0, 45, BoardRole::viewer), false, false},
      {"starting at 23:50", plannedCard("x", 23, 50, 10), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show(kTodayTen, test::dayModel(kTodayTen, {c.card}));
    EXPECT_EQ(has(QStringLiteral("block-check-x")), c.check);
    // isVisibleTo asks whether the zone would show if the block did, so the answer does not depend
    // on the window being shown. The zone is looked up in all cases, so it has to exist even where
    // it is hidden.
    EXPECT_EQ(key(QStringLiteral("resize-x"))->isVisibleTo(key(QStringLiteral("block-x"))), c.resize);
  }
}

TEST_F(DayTimelineTest, TapsOpenToggleShowTheEventOrAskForACardAtTheQuarterHour) {
  open();
  const auto model = [] {
    std::vector<UpcomingCard> cards{plannedCard("a", 10, 0, 60), plannedCard("v", 13, 0, 60, BoardRole::viewer)};
    cards.push_back(test::makeCard(
        {.id = QStringLiteral("d"), .title = QStringLiteral("Aangifte"), .due = local(2026, 6, 2, 12, 0)}));
    return test::dayModel(kTodayTen, cards, {timedEvent("u1", local(2026, 6, 2, 14), local(2026, 6, 2, 15))});
  }();
  show(kTodayTen, model);
  struct Case {
    const char* name;
    // A function and not a point, so that the position is worked out when the case runs, from the
    // widgets as they stand at that time.
    std::function<QPoint()> at;
    std::string want;
  };
  // Empty time rounds down to the quarter that was tapped: 428 gives 420, although 435 is nearer.
  // The number in the event's key is its start, 840 for 14:00.
  const std::vector<Case> cases = {
      {"a block", [&] { return inWindow(key(QStringLiteral("block-a"))); }, "open a"},
      {"its check box", [&] { return inWindow(key(QStringLiteral("block-check-a"))); }, "toggle a"},
      {"a viewer's block", [&] { return inWindow(key(QStringLiteral("block-v"))); }, "open v"},
      {"an event", [&] { return inWindow(key(QStringLiteral("event-cal-u1-840"))); }, "event u1"},
      {"a deadline", [&] { return inWindow(key(QStringLiteral("deadline-d")), QPoint(30, 8)); }, "open d"},
      {"empty time at 07:08", [&] { return atMinute(428); }, "new 420"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    tap(c.at());
    settle();
    EXPECT_EQ(log, Log{c.want});
  }
  // At the bottom of the grid 23:45 is the latest minute offered, and the space below asks nothing.
  timeline->scrollArea()->verticalScrollBar()->setValue(timeline->scrollArea()->verticalScrollBar()->maximum());
  log.clear();
  // Minute 1435 lies in the last quarter, 1425 to 1440. The second tap is five minutes past
  // midnight, and as the log is checked after both, it must have added nothing.
  tap(atMinute(1435));
  tap(atMinute(1445));
  EXPECT_EQ(log, Log{"new 1425"});
}

TEST_F(DayTimelineTest, ALongPressMovesABlockInQuarterHoursAndReportsOnceAtTheEnd) {
  open();
  struct Case {
    const char* name;
    UpcomingCard card;
    int dy;  // pixels from a point on the block's quarter hour line
    bool bottom = false;
    bool escape = false;
    Log want;
    int grab = 15;  // the press's minute in the block, above a short block's resize zone
  };
  // Moves round to the nearest quarter, where taps round down: 6 px is about 6.4 minutes and falls
  // back to 0, 9 px is about 9.6 minutes and becomes 15. A drag that ends on the old start reports
  // nothing. A card without a duration is drawn, and reported, as 30 minutes; it is 28 px high, so
  // it is pressed near its top.
  const std::vector<Case> cases = {
      {"an hour later", plannedCard("a", 10, 0, 60), 56, false, false, {"change a 660 60"}},
      {"6 minutes snap back", plannedCard("a", 10, 0, 60), 6, false, false, {}},
      {"10 minutes reach the next quarter", plannedCard("a", 10, 0, 60), 9, false, false, {"change a 615 60"}},
      {"released where it started", plannedCard("a", 10, 0, 60), 0, false, false, {}},
      {"given up with Escape", plannedCard("a", 10, 0, 60), 56, false, true, {}},
      {"no duration moves as 30 minutes",
       plannedCard("a", 10, 0, std::nullopt),
       56,
       false,
       false,
       {"change a 660 30"},
       2},
      // Drawn 90 minutes up to midnight; the card keeps its own two hours.
      {"a card running past midnight", plannedCard("a", 22, 30, 120), -56, true, false, {"change a 1290 120"}},
      {"past the top stops at the grid's first minute",
       plannedCard("a", 7, 0, 60),
       -200,
       false,
       false,
       {"change a 360 60"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    show(kTodayTen, test::dayModel(kTodayTen, {c.card}));
    QScrollBar* bar = timeline->scrollArea()->verticalScrollBar();
    // A block at 22:30 is out of view while the grid is scrolled to its top, so that case scrolls
    // down before pressing.
    bar->setValue(c.bottom ? bar->maximum() : 0);
    const int start = localWall(*c.card.card().startAt()).minute;
    // The press lands inside the block and not on its start. The new start must come from the
    // distance moved and not from the minute under the pointer, or the block would jump by the
    // grab offset.
    const QPoint from = atMinute(start + c.grab);
    pickUp(from);
    // The long press alone starts the drag; no movement is needed first.
    ASSERT_TRUE(DragController::of(timeline)->isDragging());
    moveTo(from + QPoint(0, c.dy));
    // For a card at 10:00 this is minute 660, at (660 - 360) / 60 * 56 = 280 px.
    if (c.dy == 56 && !c.escape) {
      // While it is dragged the block stands where it will land and shows its range.
      EXPECT_EQ(key(QStringLiteral("block-a"))->y(), int(std::lround(minuteY(start + 60, timeline->firstMinute()))));
    }
    if (c.escape) QTest::keyClick(window(), Qt::Key_Escape);
    // Nothing may be reported while the button is still down, so an Escape leaves nothing to take
    // back.
    EXPECT_TRUE(log.empty());
    release();
    settle();
    EXPECT_EQ(log, c.want);
    EXPECT_FALSE(DragController::of(timeline)->isPressed());
  }
}

// The bottom zone is part of the block: a press there that does not move is a tap; one that moves
// past the drag distance resizes from where it was pressed, keeping the start.
TEST_F(DayTimelineTest, TheBottomZoneResizesOnceMovedAndOpensTheBlockOnATap) {
  open();
  struct Case {
    const char* name;
    UpcomingCard card;
    int dy;
    Log want;
    bool escape = false;
  };
  // 28 px is half an hour, so 60 minutes become 90. Dragging 300 px up would make the length
  // negative, and it stops at 15. The 3 px wobble still counts as a tap and opens the card.
  const std::vector<Case> cases = {
      {"half an hour longer", plannedCard("a", 10, 0, 60), 28, {"change a 600 90"}},
      {"far up stops at 15 minutes", plannedCard("a", 10, 0, 60), -300, {"change a 600 15"}},
      {"a wobble within the drag distance is a tap", plannedCard("a", 10, 0, 60), 3, {"open a"}},
      {"a tap on a 10-minute block's bottom edge", plannedCard("a", 10, 0, 10), 0, {"open a"}},
      {"given up with Escape", plannedCard("a", 10, 0, 60), 28, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    show(kTodayTen, test::dayModel(kTodayTen, {c.card}));
    QWidget* block = key(QStringLiteral("block-a"));
    const QRect before = block->geometry();
    // Four pixels above the bottom edge lies in the resize zone, also for the ten-minute block.
    const QPoint from = block->mapTo(frame.get(), QPoint(block->width() / 2, block->height() - 4));
    press(from);
    // Unlike a long press on the body, a press in this zone starts nothing until the pointer has
    // moved.
    EXPECT_FALSE(DragController::of(timeline)->isDragging());
    moveTo(from + QPoint(0, c.dy));
    EXPECT_EQ(DragController::of(timeline)->isDragging(), std::abs(c.dy) > 10);
    if (c.escape) {
      // The block grows while it is being dragged, before anything is reported. Without this check
      // the comparison after Escape would also pass for a block that had never changed.
      EXPECT_GT(block->height(), before.height());
      QTest::keyClick(window(), Qt::Key_Escape);
      // Put back at once, before the button is let go.
      EXPECT_EQ(block->geometry(), before);
    }
    release();
    settle();
    EXPECT_EQ(log, c.want);
    // A resize only shifts the bottom edge; the top, and with it the start time, has to stay.
    EXPECT_EQ(block->y(), before.y());
    EXPECT_FALSE(DragController::of(timeline)->isPressed());
  }
}

// A short block leaves its top to the move: a long press there moves it, a press in its last few
// pixels resizes it once moved, and a tap on either part opens it.
TEST_F(DayTimelineTest, AShortBlockMovesFromItsTopAndResizesFromItsBottomEdge) {
  open();
  struct Case {
    const char* name;
    int minutes;
    int y;  // the press in the block: from its top, or (negative) from its bottom
    bool longPress;
    int dy;
    Log want;
  };
  // A new length is rounded to the quarter as well: 25 minutes plus 30 is 55, which becomes 60.
  // Moving leaves an odd length such as 25 alone. A press on the top that moves before the long
  // press is complete counts neither as a tap nor as a drag, so its log stays empty.
  const std::vector<Case> cases = {
      {"15 minutes moved an hour", 15, 4, true, 56, {"change a 660 15"}},
      {"25 minutes moved an hour", 25, 6, true, 56, {"change a 660 25"}},
      {"15 minutes, a press and move on its top is no resize", 15, 4, false, 56, {}},
      {"15 minutes resized by an hour", 15, -3, false, 56, {"change a 600 75"}},
      {"25 minutes resized by half an hour", 25, -3, false, 28, {"change a 600 60"}},
      {"a tap on its top", 15, 4, false, 0, {"open a"}},
      {"a tap on its bottom edge", 15, -3, false, 0, {"open a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    show(kTodayTen, test::dayModel(kTodayTen, {plannedCard("a", 10, 0, c.minutes)}));
    QWidget* block = key(QStringLiteral("block-a"));
    // Confirms that the block really is a short one: 25 minutes is about 23.3 px, less the 1.5 px
    // gap.
    ASSERT_LE(block->height(), 22);
    const QPoint from = block->mapTo(frame.get(), QPoint(block->width() / 2, c.y >= 0 ? c.y : block->height() + c.y));
    if (c.longPress)
      pickUp(from);
    else
      press(from);
    moveTo(from + QPoint(0, c.dy));
    release();
    settle();
    EXPECT_EQ(log, c.want);
    EXPECT_FALSE(DragController::of(timeline)->isPressed());
  }
}

// Blocks, events and deadline markers are one Tab stop: Tab reaches the top of the day, the arrows
// walk down from there, and Tab leaves the day (Shift+Tab comes back to the item last reached).
// Enter opens, Space completes (a block too short for its check box too), and a viewer's block
// only opens.
TEST_F(DayTimelineTest, TabReachesTheDayArrowsWalkItFromTheTopAndKeysOpenOrComplete) {
  open();
  // The cards are handed over out of order on purpose, so the walk below can only succeed by
  // following the time of day.
  std::vector<UpcomingCard> cards{plannedCard("late", 15, 0, 60), plannedCard("short", 9, 0, 15),
                                  plannedCard("v", 13, 0, 60, BoardRole::viewer), plannedCard("side", 9, 0, 60)};
  cards.push_back(test::makeCard(
      {.id = QStringLiteral("d"), .title = QStringLiteral("Aangifte"), .due = local(2026, 6, 2, 12, 0)}));
  show(kTodayTen, test::dayModel(kTodayTen, cards, {timedEvent("u1", local(2026, 6, 2, 14), local(2026, 6, 2, 15))}));
  // Focus starts on the scroll area, so that the first Tab goes into the day's items.
  timeline->scrollArea()->setFocus(Qt::OtherFocusReason);
  const auto focused = [] { return QApplication::focusWidget()->objectName(); };
  // Hides the fixture's mouse press inside this test. Keys go to whichever widget has the focus at
  // that moment, as they would for a user.
  const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  };
  press(Qt::Key_Tab);
  QStringList order{focused()};
  for (int i = 0; i < 5; ++i) {
    press(Qt::Key_Down);
    order << focused();
  }
  // The two at 09:00 side by side: the first column first.
  const QWidget* first = key(QStringLiteral("block-short"));
  // Which of the two gets the first column is read from the screen, so the test does not fix that
  // choice, only that the focus follows it.
  const QStringList side = first->x() < key(QStringLiteral("block-side"))->x()
                               ? QStringList{QStringLiteral("block-short"), QStringLiteral("block-side")}
                               : QStringList{QStringLiteral("block-side"), QStringLiteral("block-short")};
  const QStringList later{QStringLiteral("deadline-d"), QStringLiteral("block-v"), QStringLiteral("event-cal-u1-840"),
                          QStringLiteral("block-late")};
  EXPECT_EQ(order, side + later);
  // Down on the last item keeps the focus there; it does not wrap around or leave the day.
  press(Qt::Key_Down);
  EXPECT_EQ(focused(), QStringLiteral("block-late"));
  press(Qt::Key_Up);
  EXPECT_EQ(focused(), QStringLiteral("event-cal-u1-840"));
  press(Qt::Key_Home);
  EXPECT_EQ(focused(), side.first());
  // End followed by Up stops at the last item but one. Coming back with Shift+Tab must land there,
  // which tells a remembered position from a jump to the first or last item.
  press(Qt::Key_End);
  press(Qt::Key_Up);
  press(Qt::Key_Tab);
  EXPECT_FALSE(order.contains(focused())) << focused().toStdString();
  press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), QStringLiteral("event-cal-u1-840"));

  struct Case {
    const char* block;
    Qt::Key key;
    Log want;
  };
  // Space on the 15-minute block completes it although it shows no check box. On a viewer's block
  // Space does nothing, and on an event it shows the event, as there is nothing to complete.
  const Case cases[] = {
      {"block-short", Qt::Key_Space, {"toggle short"}},
      {"block-short", Qt::Key_Return, {"open short"}},
      {"block-v", Qt::Key_Space, {}},
      {"block-v", Qt::Key_Enter, {"open v"}},
      {"deadline-d", Qt::Key_Return, {"open d"}},
      {"event-cal-u1-840", Qt::Key_Space, {"event u1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.block) + " " + std::to_string(c.key));
    log.clear();
    QWidget* item = key(QString::fromLatin1(c.block));
    item->setFocus(Qt::TabFocusReason);
    QTest::keyClick(item, c.key);
    EXPECT_EQ(log, c.want);
  }
}

TEST_F(DayTimelineTest, AViewersBlockTakesNeitherAMoveNorAResize) {
  open();
  show(kTodayTen, test::dayModel(kTodayTen, {plannedCard("v", 10, 0, 60, BoardRole::viewer)}));
  const QRect before = key(QStringLiteral("block-v"))->geometry();
  // One point in the middle of the block, where a move would start, and one 5 px above its lower
  // end, where a resize would.
  for (const QPoint from : {atMinute(615), atMinute(660) - QPoint(0, 5)}) {
    pickUp(from);
    // The drag controller must not even hold the press, so the movement that follows has nothing
    // to act on.
    EXPECT_FALSE(DragController::of(timeline)->isPressed());
    moveTo(from + QPoint(0, 112));
    release();
  }
  settle();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(key(QStringLiteral("block-v"))->geometry(), before);
}

TEST_F(DayTimelineTest, NearTheBottomEdgeEachTickScrollsSixPixelsAndTheBlockFollows) {
  open({480, 400});
  show(kTodayTen, test::dayModel(kTodayTen, {plannedCard("a", 8, 0, 60)}));
  QAbstractScrollArea* area = timeline->scrollArea();
  // Counted before the press, to compare with after the drop.
  const int idle = timers.running();
  const QPoint from = atMinute(495);
  pickUp(from);
  const QPoint nearBottom = area->viewport()->mapTo(frame.get(), QPoint(200, area->viewport()->height() - 20));
  moveTo(nearBottom);
  // Taken after the pointer has reached the edge zone, so the differences below come from the
  // timer ticks and not from the mouse move.
  const int offset = scrollOffset();
  const int top = key(QStringLiteral("block-a"))->y();
  timers.advance(16ms);
  EXPECT_EQ(scrollOffset(), offset + 6);
  // Ten ticks of 6 px in total. The pointer does not move, so the block has to be placed again
  // from the scroll offset on each tick, or it would slide out from under the pointer.
  timers.advance(16ms * 9);
  EXPECT_EQ(scrollOffset(), offset + 60);
  // Sixty pixels are a little over an hour: the block went down by a whole hour with the grid.
  EXPECT_EQ(key(QStringLiteral("block-a"))->y(), top + 56);
  release();
  settle();
  ASSERT_EQ(log.size(), 1u);
  // The timers of the long press and the scrolling have to stop with the drag; otherwise the view
  // would keep scrolling after the drop.
  EXPECT_EQ(timers.running(), idle);
}

TEST_F(DayTimelineTest, ARefreshKeepsTheDragOfABlockThatStaysAndEndsTheOneWhoseBlockIsGone) {
  open();
  struct Case {
    const char* name;
    std::vector<UpcomingCard> refreshed;
    Log want;
  };
  const std::vector<Case> cases = {
      {"another card added", {plannedCard("a", 10, 0, 60), plannedCard("b", 15, 0, 30)}, {"change a 660 60"}},
      {"the dragged card gone", {plannedCard("b", 15, 0, 30)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    show(kTodayTen, test::dayModel(kTodayTen, {plannedCard("a", 10, 0, 60)}));
    QPointer<QWidget> block = key(QStringLiteral("block-a"));
    const QPoint from = atMinute(615);
    pickUp(from);
    // Half an hour down, so the refresh arrives in the middle of a drag.
    moveTo(from + QPoint(0, 28));
    show(kTodayTen, test::dayModel(kTodayTen, c.refreshed));
    EXPECT_EQ(DragController::of(timeline)->isDragging(), c.want.size() == 1);
    // Measured from the original press, 56 px in total. The result 660 shows that the refresh did
    // not reset the point the drag counts from.
    moveTo(from + QPoint(0, 56));
    release();
    settle();
    EXPECT_EQ(log, c.want);
  }
}

TEST_F(DayTimelineTest, TheStartPositionIsEightOrNinetyMinutesBeforeNowWithinTheGrid) {
  open({480, 400});
  struct Case {
    const char* name;
    QDateTime now;
    std::optional<int> offset;  // none: the end of the grid
  };
  // Today starts 90 minutes back: 10:00 gives 08:30, which is 150 minutes or 140 px below 06:00.
  // Another day starts at 08:00, at 112 px. For 06:30 the result lies above the grid and becomes
  // 0; for 23:30 it lies beyond the last scroll position and stops there.
  const Case cases[] = {
      {"today at 10:00", kTodayTen, 140},
      {"another day", kTomorrowTen, 112},
      {"today at 06:30", local(2026, 6, 2, 6, 30), 0},
      {"today at 23:30", local(2026, 6, 2, 23, 30), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show(c.now, test::dayModel(c.now, {plannedCard("a", 9, 0, 60)}));
    timeline->scrollToStart();
    EXPECT_EQ(scrollOffset(), c.offset.value_or(timeline->scrollArea()->verticalScrollBar()->maximum()));
  }
}

// The day view may ask before the timeline has its size: it scrolls once it is laid out.
TEST_F(DayTimelineTest, AStartAskedForBeforeTheFirstLayoutIsTakenOnceTheTimelineHasItsSize) {
  open({480, 400});
  auto* fresh = new DayTimeline(*context, actions());
  fresh->setDay(test::partsDay(), kTodayTen, test::dayModel(kTodayTen, {plannedCard("a", 9, 0, 60)}));
  // The timeline is not in the window yet, so there is no scroll range to apply a value to; the
  // request has to be kept until the layout.
  fresh->scrollToStart();
  detach(frame->navigator().pushPage(fresh));
  frame->navigator().finishTransition();
  settle();
  // The same 140 px as for today at 10:00 in the test above.
  EXPECT_EQ(fresh->scrollArea()->verticalScrollBar()->value(), 140);
}

}  // namespace
}  // namespace quorvel
