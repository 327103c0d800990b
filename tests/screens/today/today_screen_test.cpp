/*
 * Drives the whole page as a user would: the day, week and list views, the layout at several
 * widths, and the deadline list with its snooze. Each test sets the server's answers it needs,
 * opens the page, clicks by object name and waits before it looks, since loading and view changes
 * finish later. Dates are counted from the fixture's clock, Wednesday 11 March 2026. Reading a
 * widget too early, or setting an answer after the request it is meant for, would make a test
 * check the wrong state.
 */
#include "tests/screens/today/today_fixture.h"

#include "app/screens/today/day_view.h"
#include "app/screens/today/today_list.h"
#include "app/screens/week/week_view.h"
#include "app/state/boards_notifier.h"
#include "app/state/upcoming_cards_provider.h"
#include "platform/async_value.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace quorvel {
namespace {

using test::byKey;
using test::hasKey;
using test::TodayCard;
using test::utcOf;
using test::waitUntil;

using TodayPage = test::TodayTest;

// From the 11th, one step on is the 12th and two steps back from there the 10th, which have names
// of their own; the 9th is further off and gets its weekday. The list and the week have their own
// titles, but must not lose the chosen day.
TEST_F(TodayPage, TheTitleFollowsTheViewAndTheShownDateWhichTheViewsKeep) {
  open();
  EXPECT_EQ(text("today-title"), QStringLiteral("Vandaag"));
  EXPECT_TRUE(key<QAbstractButton>("view-day")->isChecked());
  EXPECT_FALSE(shows("day-today"));
  click("day-next");
  EXPECT_EQ(text("today-title"), QStringLiteral("Morgen"));
  EXPECT_TRUE(shows("day-today"));
  click("day-previous");
  click("day-previous");
  EXPECT_EQ(text("today-title"), QStringLiteral("Gisteren"));
  click("day-previous");
  EXPECT_EQ(text("today-title"), QStringLiteral("Maandag"));
  EXPECT_EQ(text("day-label"), QStringLiteral("maandag 9 maart"));

  click("view-list");
  waitForIdle();
  EXPECT_EQ(text("today-title"), QStringLiteral("Vandaag"));
  EXPECT_FALSE(has("day-view"));
  click("view-week");
  waitForIdle();
  EXPECT_EQ(text("today-title"), QStringLiteral("Week"));
  click("view-day");
  waitForIdle();
  // The day shown before the switch is still the day.
  EXPECT_EQ(text("today-title"), QStringLiteral("Maandag"));
  click("day-today");
  EXPECT_EQ(text("today-title"), QStringLiteral("Vandaag"));
}

// A view switched away from is hidden at once and destroyed once the window has painted the
// frame that shows the next one: the tap does not wait for its teardown, and no later turn of
// the event loop reaches it.
TEST_F(TodayPage, AViewSwitchedAwayIsDestroyedAfterTheFrameThatShowsTheNextOne) {
  open();
  // Finds the visible view among the screen's direct children. A view that was switched away may
  // still be a child, so being visible is what tells them apart.
  const auto shownView = [this]() -> QWidget* {
    for (QWidget* child : screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const bool view =
          qobject_cast<DayView*>(child) || qobject_cast<WeekView*>(child) || qobject_cast<TodayList*>(child);
      if (view && child->isVisible()) return child;
    }
    return nullptr;
  };
  // The page opens on the day view, so with this order every click really changes the view.
  for (const char* next : {"view-week", "view-list", "view-day"}) {
    SCOPED_TRACE(next);
    // A QPointer turns null when its widget is destroyed, which lets the test see the moment the
    // old view goes.
    const QPointer<QWidget> before = shownView();
    ASSERT_TRUE(before);
    click(next);
    QWidget* after = shownView();
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after, before);
    EXPECT_TRUE(before);
    // Counts the paints of the new view. The filter sits on the application, so it is in place
    // before any event is delivered to that view.
    test::PaintCount newView(after);
    qApp->installEventFilter(&newView);
    // Stays -1 if the old view is never destroyed, so the check for more than 0 fails then, just
    // as it does when the view goes before the first paint.
    int paintedWhenGone = -1;
    QObject::connect(before, &QObject::destroyed, &newView, [&] { paintedWhenGone = newView.paints; });
    bool reached = false;
    // Posted right after the click, this stands for the next turn of the event loop. It notes
    // whether the old view was still there when that turn came.
    QMetaObject::invokeMethod(
        qApp, [&reached, before] { reached = !before.isNull(); }, Qt::QueuedConnection);
    test::flushDeletes();
    qApp->removeEventFilter(&newView);
    EXPECT_FALSE(before);
    EXPECT_GT(paintedWhenGone, 0);
    EXPECT_FALSE(reached);
    waitForIdle();
  }
}

TEST_F(TodayPage, TheViewSwitchMovesBelowTheTitleOnlyUnder480Pixels) {
  open({480, 700});
  // 480 is the narrowest width with the switch beside the title and 479 the first with it below.
  // Going on to 700 checks that it also moves back up.
  for (const int width : {480, 479, 700}) {
    SCOPED_TRACE(width);
    frame->resize(width, 700);
    waitForIdle();
    QWidget* title = key("today-title");
    QWidget* viewSwitch = key("view-switch");
    // The two may have different parents, so both positions are mapped to the screen before they
    // are compared.
    const bool below = viewSwitch->mapTo(screen, QPoint()).y() >= title->mapTo(screen, QPoint()).y() + title->height();
    EXPECT_EQ(below, width < 480);
  }
}

// Where a message would meet the quick-add button, it stands above it; on a wide window, where the
// two stand apart, at its own place at the bottom.
TEST_F(TodayPage, AMessageStandsAboveTheQuickAddButtonWhereTheyWouldMeet) {
  for (const int width : {480, 1400}) {
    SCOPED_TRACE(width);
    open({width, 800});
    const auto onScreen = [&](QWidget* w) { return QRect(w->mapTo(frame.get(), QPoint(0, 0)), w->size()); };
    const QRect button = onScreen(key("quick-add-button"));
    frame->messages().showMessage({.text = QStringLiteral("Uitgesteld: Boodschappen voor het weekend"),
                                   .action = MessageAction{QStringLiteral("Ongedaan maken"), [] {}}});
    waitForIdle();
    QWidget* bar = &frame->messages();
    ASSERT_TRUE(bar->isVisible());
    // The bar's panel, inside the room for its shadow.
    const QRect panel = onScreen(bar).adjusted(10, 10, -10, -10);
    // Looks only at left and right: if panel and button share some width, the panel has to end
    // above the button. Otherwise its bottom edge lies lower than the button's top.
    const bool meets = panel.left() < button.right() && panel.right() > button.left();
    // Makes sure that each width tests its own branch, 480 the meeting one and 1400 the other.
    EXPECT_EQ(meets, width == 480);
    if (meets) EXPECT_LT(panel.bottom(), button.top());
    if (!meets) EXPECT_GT(panel.bottom(), button.top());
    // The second round opens a new frame, so this one is taken down first.
    frame.reset();
  }
}

TEST_F(TodayPage, TheDeadlineListGroupsByUrgencyAndLeavesOutEmptyGroups) {
  const QDate today = clockNow.date();
  answer("GET", "/api/cards/upcoming",
         test::todayCards({{.id = "late", .due = utcOf(today.addDays(-2), QTime(0, 0))},
                           // A local midnight sent as the previous day in UTC.
                           {.id = "today", .due = utcOf(today, QTime(0, 0))},
                           {.id = "later", .due = utcOf(today.addDays(9), QTime(9, 0))},
                           {.id = "started", .start = utcOf(today, QTime(15, 0))}}));
  open();
  click("view-list");
  waitForIdle();
  waitUntil([&] { return has("upcoming-late"); });
  QStringList headings;
  // Reads the headings in the order of the child widgets, not by their place on the screen; the y
  // positions of the rows are compared separately below. Hidden headings are skipped.
  for (QLabel* label : key("today-list-rows")->findChildren<QLabel*>()) {
    if (label->objectName().startsWith(QStringLiteral("group-")) && label->isVisible()) headings << label->text();
  }
  EXPECT_EQ(headings, (QStringList{"Te laat", "Vandaag", "Later"}));
  auto rowAt = [&](const char* id) { return key(QStringLiteral("upcoming-") + id)->y(); };
  EXPECT_LT(rowAt("late"), rowAt("today"));
  // The started card has no due date; its start today puts it in today's group, after the card
  // that is due.
  EXPECT_LT(rowAt("today"), rowAt("started"));
  EXPECT_LT(rowAt("started"), rowAt("later"));

  // Tapping a row opens its board.
  click("upcoming-today");
  waitForIdle();
  EXPECT_TRUE(onTop(QStringLiteral("board-screen")));
}

TEST_F(TodayPage, TheDeadlineListSaysWhenThereIsNothingOrWhenItFailed) {
  answer("GET", "/api/cards/upcoming", "[]");
  open();
  click("view-list");
  waitUntil([&] { return shows("today-list-empty"); });
  EXPECT_EQ(text("today-list-empty"), QStringLiteral("Geen deadlines in zicht."));

  answer("GET", "/api/cards/upcoming", R"({"message":"kapot"})", 500);
  // The provider already holds the empty list, so it has to be invalidated to ask again and meet
  // the 500.
  container.invalidate(upcomingCardsProvider);
  waitUntil([&] { return shows("today-list-error"); });
  EXPECT_EQ(text("today-list-error"), QStringLiteral("Kon deadlines niet laden."));
}

// Only the rows near the visible part stand as widgets; scrolling brings the others.
TEST_F(TodayPage, ALongListMakesTheRowsItScrollsTo) {
  // All 80 cards are due at the same time, so they form one group and keep the order in which they
  // were sent: c0 at the top, c79 at the end.
  std::vector<TodayCard> cards;
  for (int i = 0; i < 80; ++i)
    cards.push_back({.id = "c" + std::to_string(i), .due = utcOf(clockNow.date().addDays(20), QTime(9, 0))});
  answer("GET", "/api/cards/upcoming", test::todayCards(cards));
  open({600, 600});
  click("view-list");
  waitUntil([&] { return has("upcoming-c0"); });
  waitForIdle();
  EXPECT_FALSE(has("upcoming-c79"));
  auto* scroll = key<QScrollArea>(QStringLiteral("today-list-scroll"));
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  waitForIdle();
  ASSERT_TRUE(has("upcoming-c79"));
  EXPECT_TRUE(key(QStringLiteral("upcoming-c79"))->isVisible());
  // Rows that scroll far out of sight are taken away again, not only added.
  EXPECT_FALSE(has("upcoming-c0"));
  EXPECT_GT(key(QStringLiteral("upcoming-c79"))->y(), key(QStringLiteral("upcoming-c70"))->y());
  // At the end, the last row (its snooze control at the right) stands clear of the quick-add button.
  const auto onScreen = [&](QWidget* w) { return QRect(w->mapTo(frame.get(), QPoint(0, 0)), w->size()); };
  EXPECT_FALSE(onScreen(key(QStringLiteral("upcoming-c79"))).intersects(onScreen(key("quick-add-button"))));
}

TEST_F(TodayPage, ARowOffersItsSnoozeUnlessTheLoadedBoardsNameTheUserAViewer) {
  // The list of boards makes the user a viewer of "b1", while the card itself still says "owner":
  // the loaded board decides. "b2" is not in the list, so there the card's own role counts.
  answer("GET", "/api/boards",
         R"([{"id":"b1","name":"Thuis","color":"#e0643c","position":1,"role":"viewer","member_count":2}])");
  answer("GET", "/api/cards/upcoming",
         test::todayCards({{.id = "read", .due = utcOf(clockNow.date(), QTime(0, 0))},
                           {.id = "own", .due = utcOf(clockNow.date(), QTime(0, 0)), .board = "b2"}}));
  open();
  click("view-list");
  // Waits for the boards as well as the rows; before they are loaded, the first row could still
  // show its snooze.
  waitUntil([&] { return has("upcoming-own") && container.read(boardsProvider).hasValue(); });
  waitForIdle();
  // The button may be missing or merely hidden. The first half guards the second, which would
  // otherwise look up a button that is not there.
  EXPECT_FALSE(hasKey(key(QStringLiteral("upcoming-read")), QStringLiteral("snooze-button")) &&
               byKey(key(QStringLiteral("upcoming-read")), QStringLiteral("snooze-button"))->isVisible());
  EXPECT_TRUE(byKey(key(QStringLiteral("upcoming-own")), QStringLiteral("snooze-button"))->isVisible());
}

// The board's workspace that misses the card is loaded afresh first; a refused snooze says so.
TEST_F(TodayPage, ASnoozeFromTheListReloadsAStaleBoardAndSaysWhenItFails) {
  const TodayCard card{.id = "s", .due = utcOf(clockNow.date(), QTime(0, 0))};
  answer("GET", "/api/cards/upcoming", test::todayCards({card}));
  // The first load of the board gives it without the card, every later one with it.
  once("GET", "/api/boards/b1/full", test::todayBoard({}));
  answer("GET", "/api/boards/b1/full", test::todayBoard({card}));
  answer("PATCH", "/api/cards/s", R"({"message":"nee"})", 400);
  open();
  click("view-list");
  waitUntil([&] { return has("upcoming-s"); });
  waitForIdle();
  click(byKey(key(QStringLiteral("upcoming-s")), QStringLiteral("snooze-button")));
  waitUntil([&] { return shows("snooze-tomorrow"); });
  click("snooze-tomorrow");
  waitUntil([&] { return !requests("PATCH", "/api/cards/s").empty(); });
  // Exactly two loads: the one that missed the card and the fresh one. The change is sent only
  // after that, and its 400 brings up the message.
  EXPECT_EQ(requests("GET", "/api/boards/b1/full").size(), 2u);
  waitUntil([&] { return frame->messages().currentText() == QStringLiteral("Dat is niet gelukt."); });
}

}  // namespace
}  // namespace quorvel
