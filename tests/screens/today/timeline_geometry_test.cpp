/*
 * Checks the arithmetic and texts behind the day timeline with plain values; no widget is made.
 * Minutes count from local midnight, so 600 is 10:00 and 1440 the midnight that ends the day, and
 * a grid starts at a first minute that most calls take as an argument. The earliest item sets that
 * first minute, which then fixes where things are drawn and which minute a pointer means. A drag
 * runs in a fixed order: beginDrag notes where the block was held, applyPointer may run many
 * times, and finishDrag compares the result with the block. Most tests walk a table and print the
 * case on failure.
 */
#include "app/screens/today/timeline_geometry.h"

#include <gtest/gtest.h>

#include "tests/services/planning_fixtures.h"

namespace quorvel {
namespace {

using test::CardSpec;
using test::local;
using test::makeCard;
using test::makeEvent;

// The day being laid out in the tests that need a date. Times on 1 and 3 June stand for the days
// around it.
const QDateTime kGridDay = local(2026, 6, 2);

// Takes the fields out of a made card, changes them and builds new cards from them, the inner card
// first because the outer one holds it. With a total of 0 the checklist part stays out of the meta
// line.
UpcomingCard workCard(const CardSpec& spec, int checklistDone = 0, int checklistTotal = 0) {
  UpcomingCard::Fields f = makeCard(spec).fields();
  QuorvelCard::Fields c = f.card.fields();
  c.checklistDone = checklistDone;
  c.checklistTotal = checklistTotal;
  f.card = QuorvelCard(c);
  f.boardName = QStringLiteral("Werk");
  return UpcomingCard(f);
}

// Without a location the meta line ends after the times, with no separator left behind.
CalEvent agendaEvent(const QDateTime& start, const QDateTime& end, std::optional<QString> location = std::nullopt) {
  CalEvent::Fields f = makeEvent(start, end).fields();
  f.calendarName = QStringLiteral("Agenda");
  f.location = location;
  return CalEvent(f);
}

TEST(TimelineFirstMinute, IsSixOrTheWholeHourOfTheEarliestItem) {
  const UpcomingCard card = makeCard({});
  const CalEvent event = makeEvent(local(2026, 6, 2, 1), local(2026, 6, 2, 2));
  // A placed item holds a pointer to its card or event, not a copy, so the card and event above
  // must outlive the whole case table.
  const auto block = [&](int start) { return PlacedBlock{&card, start, start + 30}; };
  const auto placed = [&](int start) { return PlacedEvent{&event, start, start + 30}; };
  const auto deadline = [](const QDateTime& due) { return makeCard({.due = due}); };
  struct Case {
    const char* name;
    std::vector<PlacedBlock> blocks;
    std::vector<PlacedEvent> events;
    std::vector<UpcomingCard> deadlines;
    int want;
  };
  const Case cases[] = {
      {"nothing", {}, {}, {}, 360},
      {"all from 06:00", {block(360), block(900)}, {placed(420)}, {deadline(local(2026, 6, 2, 6, 30))}, 360},
      {"a block at 05:20", {block(900), block(320)}, {}, {}, 300},
      {"an event at 00:00", {block(320)}, {placed(0)}, {}, 0},
      {"a timed deadline at 05:30", {block(400)}, {}, {deadline(local(2026, 6, 2, 5, 30))}, 300},
      {"a deadline sent in UTC", {}, {}, {deadline(local(2026, 6, 2, 4, 10).toUTC())}, 240},
      {"the earliest of all", {block(300)}, {placed(250)}, {deadline(local(2026, 6, 2, 3, 59))}, 180},
  };
  // The smallest minute of the three lists counts, rounded down to its hour and never later than
  // 360. In the last case these are 300, 250 and 239 (03:59), so the deadline wins and gives 180.
  for (const Case& c : cases) EXPECT_EQ(firstMinuteFor(c.blocks, c.events, c.deadlines, kGridDay), c.want) << c.name;
  // An hour is 56 px high: from 06:00 there are 18 hours left, 18 * 56 = 1008, and from 05:00
  // there are 19, which makes 1064.
  EXPECT_DOUBLE_EQ(gridHeight(360), 1008);
  EXPECT_DOUBLE_EQ(gridHeight(300), 1064);
}

TEST(TimelineFirstMinute, AnEventFromTheDayBeforeOpensTheGridAtMidnight) {
  const std::vector<CalEvent> events{agendaEvent(local(2026, 6, 1, 22), local(2026, 6, 2, 2))};
  const std::vector<UpcomingCard> noCards;
  const DayLayout layout = layoutDay(noCards, events, kGridDay);
  ASSERT_EQ(layout.events.size(), 1u);
  // The event began at 22:00 the evening before, but on this day it is placed from minute 0, so
  // the grid has to open at midnight. Its text still gives the event's own times.
  EXPECT_EQ(firstMinuteFor(layout.blocks, layout.events, {}, kGridDay), 0);
  EXPECT_EQ(eventMeta(*layout.events[0].event), "Agenda · 22:00 – 02:00");
}

TEST(TimelineGeometry, PlacesColumnsAndMinutes) {
  // 420 lies one hour below a grid that starts at 360, so 56 px; 375 lies a quarter below it, so
  // 14 px.
  EXPECT_DOUBLE_EQ(minuteY(420, 360), 56);
  EXPECT_DOUBLE_EQ(minuteY(375, 360), 14);
  // At a width of 400 the columns run from x 46 to 391. One column takes all 345 px; two take 171
  // px each with 3 px between them, so the second starts at 46 + 171 + 3 = 220.
  EXPECT_DOUBLE_EQ(columnSpan(0, 1, 400).x, 46);
  EXPECT_DOUBLE_EQ(columnSpan(0, 1, 400).width, 345);
  EXPECT_DOUBLE_EQ(columnSpan(1, 2, 400).x, 220);
  EXPECT_DOUBLE_EQ(columnSpan(1, 2, 400).width, 171);
}

TEST(TimelineBlock, HeightDecidesWhichPartsShow) {
  struct Case {
    int minutes;
    bool editable;
    bool highPriority;
    int start;
    double height;
    BlockParts want;
  };
  // topPadding, check, priorityMark, meta, twoLineTitle, resizeZone, resizeHeight, grip
  const Case cases[] = {
      // A short block keeps its top 11 px for a move; the resize zone takes the rest, 22 px at most.
      {10, true, true, 600, 18, {1, false, false, false, false, true, 7, false}},
      {30, true, true, 600, 26.5, {1, false, false, false, false, true, 15.5, false}},
      {40, true, true, 600, 40 / 60.0 * 56 - 1.5, {5, true, true, false, false, true, 22, false}},
      {45, true, true, 600, 40.5, {5, true, true, false, false, true, 22, true}},
      {45, true, false, 600, 40.5, {5, true, false, false, false, true, 22, true}},
      {60, true, false, 600, 54.5, {5, true, false, true, false, true, 22, true}},
      {75, true, false, 600, 68.5, {5, true, false, true, true, true, 22, true}},
      // A viewer's block: the priority still shows, nothing to change it with.
      {75, false, true, 600, 68.5, {5, false, true, true, true, false, 0, false}},
      // From 23:46 on there are not 15 minutes left before midnight.
      {14, true, false, 1426, 18, {1, false, false, false, false, false, 0, false}},
      {15, true, false, 1425, 18, {1, false, false, false, false, true, 7, false}},
  };
  for (const Case& c : cases) {
    // The height is the minutes at 56 px an hour less 1.5 px, but at least 18. 60 minutes give 56
    // - 1.5 = 54.5, while 10 minutes would give under 8 and are raised to 18.
    const double h = itemHeight(c.minutes);
    EXPECT_DOUBLE_EQ(h, c.height) << c.minutes;
    // Parts appear as the height grows: the check between 30 and 40 minutes, the grip at 45, the
    // meta line at 60 and a second title line at 75. The start matters only for the resize zone,
    // which needs a quarter of an hour before midnight.
    const BlockParts p = blockParts(h, c.editable, c.highPriority, c.start);
    EXPECT_EQ(p.topPadding, c.want.topPadding) << c.minutes;
    EXPECT_EQ(p.check, c.want.check) << c.minutes;
    EXPECT_EQ(p.priorityMark, c.want.priorityMark) << c.minutes;
    EXPECT_EQ(p.meta, c.want.meta) << c.minutes;
    EXPECT_EQ(p.twoLineTitle, c.want.twoLineTitle) << c.minutes;
    EXPECT_EQ(p.resizeZone, c.want.resizeZone) << c.minutes << " at " << c.start;
    EXPECT_EQ(p.resizeHeight, c.want.resizeHeight) << c.minutes;
    EXPECT_EQ(p.grip, c.want.grip) << c.minutes;
  }
  // Events gain their parts at the same lengths as blocks in this table: meta at an hour, two
  // lines at 75 minutes.
  const EventParts short_ = eventParts(itemHeight(30));
  EXPECT_EQ(short_.topPadding, 1);
  EXPECT_FALSE(short_.meta);
  const EventParts hour = eventParts(itemHeight(60));
  EXPECT_TRUE(hour.meta);
  EXPECT_FALSE(hour.twoLines);
  EXPECT_TRUE(eventParts(itemHeight(75)).twoLines);
}

TEST(TimelineShading, CoversTheGridOutsideTheTimeForTasks) {
  struct Case {
    const char* name;
    int first;
    std::optional<AvailabilityWindow> window;
    std::vector<ShadeBand> want;
  };
  const Case cases[] = {
      {"day off", 360, std::nullopt, {{360, 1440}}},
      {"day off from midnight", 0, std::nullopt, {{0, 1440}}},
      {"09:00 to 17:00", 360, AvailabilityWindow{540, 1020}, {{360, 540}, {1020, 1440}}},
      {"to midnight", 360, AvailabilityWindow{540, 1440}, {{360, 540}}},
      {"from before the grid", 360, AvailabilityWindow{300, 1200}, {{1200, 1440}}},
      {"the whole day", 0, AvailabilityWindow{0, 1440}, {}},
      {"ended before the grid", 360, AvailabilityWindow{180, 300}, {{360, 1440}}},
  };
  // The bands are what the window leaves of the span from the first minute to 1440, and an empty
  // band is left out. A window from 300 to 1200 on a grid from 360 has nothing to shade above it,
  // so only 1200 to 1440 remains. A window that ended before the grid gives one whole band, not
  // two.
  for (const Case& c : cases) EXPECT_EQ(shadeBands(c.first, c.window), c.want) << c.name;
}

TEST(TimelineTap, RoundsDownToTheQuarterFromTheFirstMinuteTo2345) {
  struct Case {
    double y;
    int first;
    int want;
  };
  const Case cases[] = {
      {64, 360, 420},     // 07:08
      {56, 360, 420},     // 07:00 exactly
      {55.9, 360, 405},   // 06:59
      {1004, 360, 1425},  // 23:55
      {1007.9, 360, 1425}, {0, 300, 300}, {-10, 360, 360}, {1, 0, 0},
  };
  // 64 px is 68 whole minutes, so 360 + 68 = 428, which rounds down to 420. Rounding to the
  // nearest quarter would pass the first row too, but not 55.9 px: that is minute 419 and must
  // give 405. Results stay between the first minute and 1425.
  for (const Case& c : cases) EXPECT_EQ(tapMinute(c.y, c.first), c.want) << c.y;
  EXPECT_EQ(pointerMinute(28, 360), 390);
  // Unlike a tap, a pointer may lie above the grid: 28 px over the top is half an hour before 360,
  // and it is not held at the first minute.
  EXPECT_EQ(pointerMinute(-28, 360), 330);
  EXPECT_EQ(pointerMinute(0, 300), 300);
}

TEST(TimelineNow, ShowsOnTodayOnceTheGridReachesIt) {
  EXPECT_EQ(nowLineMinute(kGridDay, local(2026, 6, 2, 10), 360), 600);
  // 05:30 lies above a grid that starts at 06:00, so there is no line; the same time on a grid
  // from 05:00 gives 330.
  EXPECT_EQ(nowLineMinute(kGridDay, local(2026, 6, 2, 5, 30), 360), std::nullopt);
  EXPECT_EQ(nowLineMinute(kGridDay, local(2026, 6, 2, 5, 30), 300), 330);
  EXPECT_EQ(nowLineMinute(kGridDay, local(2026, 6, 3, 10), 360), std::nullopt);
  EXPECT_EQ(nowLineMinute(kGridDay, local(2026, 6, 2, 10).toUTC(), 360), 600);
}

TEST(TimelineStart, OpensAtEightOrNinetyMinutesBeforeNow) {
  struct Case {
    const char* name;
    int first;
    bool today;
    QDateTime now;
    double max;
    double want;
  };
  const Case cases[] = {
      {"another day", 360, false, local(2026, 6, 1, 7), 2000, 112},
      {"another day, grid from 05:00", 300, false, local(2026, 6, 1, 7), 2000, 168},
      {"today at 07:00", 360, true, local(2026, 6, 2, 7), 2000, 0},
      {"today at noon", 360, true, local(2026, 6, 2, 12), 2000, 252},
      {"today at noon, short scroll", 360, true, local(2026, 6, 2, 12), 200, 200},
      {"nothing to scroll", 360, false, local(2026, 6, 1, 7), -5, 0},
  };
  // Another day opens at 08:00: (480 - 360) / 60 * 56 = 112. Today at noon opens at 10:30, which
  // is 270 minutes down and 252 px. The result is held between 0 and the longest scroll, and 0
  // wins when that maximum is negative.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(startOffset(c.first, c.today, c.now, c.max), c.want) << c.name;
}

TEST(TimelineDragging, MovesInQuarterStepsWithinTheGrid) {
  const UpcomingCard card = makeCard({.id = "c", .minutes = 60});
  const PlacedBlock block{&card, 600, 660};
  TimelineDrag drag = beginDrag(block, false, 620);
  EXPECT_EQ(drag.cardId, "c");
  // The grab is the distance from the block's start to the pointer, 620 - 600. It keeps the block
  // from jumping so that its top meets the pointer.
  EXPECT_EQ(drag.grab, 20);
  struct Case {
    int pointer;
    int first;
    int start;
  };
  const Case cases[] = {
      {627, 360, 600},    // +7 past 10:00 snaps back
      {628, 360, 615},    // +8 snaps on
      {613, 360, 600},    // -7
      {612, 360, 585},    // -8
      {3000, 360, 1380},  // past the bottom: a 60-minute block stops at 23:00
      {0, 360, 360},      // above the top: the grid's first minute
      {0, 300, 300},
  };
  for (const Case& c : cases) {
    // The same drag is used for all rows, so each result must come from the block and the pointer
    // and not from the row before. 628 - 20 = 608 is nearer to 615 than to 600, so it snaps on.
    applyPointer(drag, block, c.pointer, c.first);
    EXPECT_EQ(drag.start, c.start) << c.pointer;
    EXPECT_EQ(drag.minutes, 60) << c.pointer;
  }
}

TEST(TimelineDragging, ResizesFromTheFixedStartBetweenFifteenMinutesAndMidnight) {
  const UpcomingCard card = makeCard({.id = "c", .minutes = 60});
  const PlacedBlock block{&card, 600, 660};
  TimelineDrag drag = beginDrag(block, true, 665);
  // For a resize the grab is measured from the block's end, 665 - 660.
  EXPECT_EQ(drag.grab, 5);
  struct Case {
    int pointer;
    int minutes;
  };
  // 717 - 5 puts the end at 712, a length of 112, which is nearest to 105; one minute more gives
  // 113 and snaps to 120. The longest length is 1440 - 600 = 840.
  const Case cases[] = {{717, 105}, {718, 120}, {0, 15}, {3000, 840}, {665, 60}};
  for (const Case& c : cases) {
    applyPointer(drag, block, c.pointer, 360);
    EXPECT_EQ(drag.start, 600) << c.pointer;
    EXPECT_EQ(drag.minutes, c.minutes) << c.pointer;
  }
  // At 23:45 the one length left is 15 minutes; after it the length stays as it is.
  const PlacedBlock late{&card, 1425, 1440};
  TimelineDrag lateDrag = beginDrag(late, true, 1440);
  applyPointer(lateDrag, late, 1300, 360);
  EXPECT_EQ(lateDrag.minutes, 15);
  // Only 10 minutes are left before midnight, less than the shortest length of 15. The resize
  // therefore changes nothing, and finishing it reports no change.
  const PlacedBlock last{&card, 1430, 1440};
  TimelineDrag lastDrag = beginDrag(last, true, 1440);
  applyPointer(lastDrag, last, 1300, 360);
  EXPECT_EQ(lastDrag.minutes, 10);
  EXPECT_EQ(finishDrag(lastDrag, last), std::nullopt);
}

TEST(TimelineDragging, AFinishedDragReportsOnlyAChange) {
  const UpcomingCard long_ = makeCard({.id = "long", .minutes = 120});
  const UpcomingCard open = makeCard({.id = "open"});
  const UpcomingCard hour = makeCard({.id = "hour", .minutes = 60});
  struct Case {
    const char* name;
    PlacedBlock block;
    bool resize;
    int grabAt;
    int pointer;
    std::optional<BlockChange> want;
  };
  const Case cases[] = {
      {"released where it began", {&hour, 600, 660}, false, 610, 610, std::nullopt},
      {"moved and back", {&hour, 600, 660}, false, 610, 612, std::nullopt},
      {"moved an hour", {&hour, 600, 660}, false, 610, 670, BlockChange{660, 60}},
      {"resized to its old length", {&hour, 600, 660}, true, 660, 663, std::nullopt},
      {"resized", {&hour, 600, 660}, true, 660, 690, BlockChange{600, 90}},
      // Drawn to midnight, the card keeps its own 120 minutes when moved.
      {"running past midnight", {&long_, 1380, 1440}, false, 1390, 1330, BlockChange{1320, 120}},
      {"without a duration", {&open, 1430, 1440}, false, 1435, 1375, BlockChange{1365, 30}},
      {"running past midnight, resized", {&long_, 1380, 1440}, true, 1440, 1410, BlockChange{1380, 30}},
  };
  for (const Case& c : cases) {
    TimelineDrag drag = beginDrag(c.block, c.resize, c.grabAt);
    // Both calls get the same placed block: the drag is worked out from it and then compared with
    // it. For the card without a duration the grab is 5, so 1375 gives 1370, which snaps to 1365.
    // Its report carries 30 minutes and not the 10 that were drawn.
    applyPointer(drag, c.block, c.pointer, 360);
    EXPECT_EQ(finishDrag(drag, c.block), c.want) << c.name;
  }
}

TEST(TimelineTexts, MetaLinesAndDeadlineMarkers) {
  const UpcomingCard card = workCard({.minutes = 90}, 2, 5);
  // The length is in hours with a decimal comma, and a card without minutes counts as 30 min. Qt
  // reads these narrow literals as UTF-8, so the file's encoding matters for the dots and dashes.
  EXPECT_EQ(blockMeta(card, nullptr), "Werk · 1,5 u · 2/5");
  EXPECT_EQ(blockMeta(workCard({.minutes = 60}), nullptr), "Werk · 1 u");
  EXPECT_EQ(blockMeta(workCard({}), nullptr), "Werk · 30 min");
  const TimelineDrag dragged{.cardId = "c", .start = 615, .minutes = 90};
  // During a drag the time range replaces the whole line, board name and checklist included: 615 +
  // 90 = 705 is 11:45. An end at 1440 is written 00:00.
  EXPECT_EQ(blockMeta(card, &dragged), "10:15 – 11:45");
  const TimelineDrag toMidnight{.cardId = "c", .start = 1380, .minutes = 60};
  EXPECT_EQ(blockMeta(card, &toMidnight), "23:00 – 00:00");

  EXPECT_EQ(eventMeta(agendaEvent(local(2026, 6, 2, 9), local(2026, 6, 2, 10, 30), QStringLiteral("Kantoor"))),
            "Agenda · 09:00 – 10:30 · Kantoor");
  // The due date comes in as UTC and must be shown in local time.
  EXPECT_EQ(deadlineText(makeCard({.title = "Aangifte", .due = local(2026, 6, 2, 17).toUTC()})), "17:00 · Aangifte");
}

// A right-to-left override in an outside name stays inside it, and a line break does not reach
// the one-line meta text.
TEST(TimelineTexts, OutsideNamesKeepTheirDirectionToThemselves) {
  const QString hostile = QStringLiteral("\u202Ekcab\nnaar");
  // The outer marks open and close a Unicode isolate, which keeps the override within the name
  // from turning the text after it. The line break has become a space.
  const QString isolated = QStringLiteral("\u2068\u202Ekcab naar\u2069");
  UpcomingCard::Fields onBoard = workCard({.minutes = 60}).fields();
  onBoard.boardName = hostile;
  CalEvent::Fields fromFeed = agendaEvent(local(2026, 6, 2, 9), local(2026, 6, 2, 10), hostile).fields();
  fromFeed.calendarName = hostile;
  struct Case {
    const char* name;
    QString text;
    QString want;
  };
  const Case cases[] = {
      {"board name in a block", blockMeta(UpcomingCard(onBoard), nullptr), isolated + " · 1 u"},
      {"calendar and place of an event", eventMeta(CalEvent(fromFeed)), isolated + " · 09:00 – 10:00 · " + isolated},
      {"title of a deadline", deadlineText(makeCard({.title = hostile, .due = local(2026, 6, 2, 17).toUTC()})),
       "17:00 · " + isolated},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.want) << c.name;
}

}  // namespace
}  // namespace quorvel
