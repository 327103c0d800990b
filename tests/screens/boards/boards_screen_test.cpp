/*
 * Drives the boards home through clicks, keys and moved timers, and checks what the frame shows
 * and what the test server was asked. Replies are scripted before open(), which builds the frame
 * and starts the first loads; later replies take effect when a timer or an invalidated provider
 * loads again. Loads finish asynchronously, so the tests wait for a sign of the result before they
 * compare. Popped pages and removed tiles are deleted with a delay, which is why a flush often
 * comes before a lookup by key.
 */
#include "tests/screens/boards/boards_fixture.h"

#include "app/screens/board/board_screen.h"
#include "app/screens/calendar/calendar_screen.h"
#include "app/screens/inbox/inbox_screen.h"
#include "app/screens/quick_add/quick_add.h"
#include "app/screens/search/search_screen.h"
#include "app/screens/today/today_screen.h"
#include "app/state/boards_notifier.h"
#include "app/state/inbox_provider.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/frame/screen_openers.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>

#include <chrono>

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::boardJson;
using test::inboxJson;

using BoardsHome = test::BoardsScreenTest;

TEST_F(BoardsHome, WithoutBoardsTheGridHoldsTheInboxAndTheTwoNewTiles) {
  open();
  test::waitUntil([&] { return key(QStringLiteral("boards-grid"))->isVisible(); });
  EXPECT_EQ(tileKeys(), (QStringList{"inbox-tile", "new-board-tile", "join-board-tile"}));
  EXPECT_EQ(key<QAbstractButton>(QStringLiteral("new-board-tile"))->text(), QStringLiteral("Nieuw bord"));
  EXPECT_EQ(key<QAbstractButton>(QStringLiteral("join-board-tile"))->text(), QStringLiteral("Deelnemen met code"));
}

// The member count and the role decide the marks: b1 with one member has neither, b2 as editor
// with 2 members has the shared mark, and b3 as viewer with 5 has both that and the read-only
// mark.
TEST_F(BoardsHome, BoardsStandBetweenTheInboxAndTheNewTilesInTheServersOrderWithTheirMarks) {
  answer("GET", "/api/boards",
         "[" + boardJson("b1", "Werk", "#e0643c") + "," + boardJson("b2", "Thuis", "#5F7EA6", "editor", 2) + "," +
             boardJson("b3", "Club", "#6e8b6b", "viewer", 5) + "]");
  open();
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("board-tile-b3")); });
  EXPECT_EQ(tileKeys(), (QStringList{"inbox-tile", "board-tile-b1", "board-tile-b2", "board-tile-b3", "new-board-tile",
                                     "join-board-tile"}));

  struct Case {
    const char* board;
    bool shared;
    const char* count;
    bool readOnly;
  };
  for (const Case& c : {Case{"b1", false, "", false}, Case{"b2", true, "2", false}, Case{"b3", true, "5", true}}) {
    SCOPED_TRACE(c.board);
    auto* tile = key(QStringLiteral("board-tile-") + c.board);
    // isVisibleTo(tile) asks whether the mark shows whenever the tile does, so the tile itself
    // needn't be on screen. A hidden mark still exists and can be found by its key.
    EXPECT_EQ(test::byKey(tile, QStringLiteral("shared-mark"))->isVisibleTo(tile), c.shared);
    EXPECT_EQ(test::byKey(tile, QStringLiteral("shared-mark"))->accessibleName(), QStringLiteral("Gedeeld bord"));
    if (c.shared) EXPECT_EQ(test::byKey(tile, QStringLiteral("member-count"))->accessibleName(), c.count);
    EXPECT_EQ(test::byKey(tile, QStringLiteral("read-only-mark"))->isVisibleTo(tile), c.readOnly);
    EXPECT_EQ(test::byKey(tile, QStringLiteral("read-only-mark"))->accessibleName(), QStringLiteral("Alleen lezen"));
  }
  EXPECT_EQ(key(QStringLiteral("board-tile-b2"))->accessibleName(), QStringLiteral("Thuis"));
}

// The refresh keeps the tiles of the boards that stay, and a kept tile opens the board as it is now.
TEST_F(BoardsHome, ARefreshKeepsTheTilesOfTheBoardsThatStayAndOpensThemAsTheyAreNow) {
  answer("GET", "/api/boards",
         "[" + boardJson("b1", "Werk", "#e0643c") + "," + boardJson("b2", "Thuis", "#5F7EA6") + "," +
             boardJson("b3", "Club", "#6e8b6b") + "]");
  open();
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("board-tile-b3")); });
  // QPointer turns null when its widget is deleted, so it can tell both that b1's tile has gone
  // and that the tiles of b2 and b3 are the same objects, not new ones with the same key.
  const QPointer<QWidget> b1 = key(QStringLiteral("board-tile-b1"));
  const QPointer<QWidget> b2 = key(QStringLiteral("board-tile-b2"));
  const QPointer<QWidget> b3 = key(QStringLiteral("board-tile-b3"));
  b3->setFocus(Qt::TabFocusReason);

  // The new list drops b1, puts b3 before b2, renames b2 from Thuis to Huis and adds b4. The wait
  // below looks for b4, which the old list lacks, so it can't pass before the refresh has been
  // applied.
  answer("GET", "/api/boards",
         "[" + boardJson("b3", "Club", "#6e8b6b") + "," + boardJson("b2", "Huis", "#5F7EA6") + "," +
             boardJson("b4", "Nieuw", "#e0643c") + "]");
  timers.advance(30s);
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("board-tile-b4")); });
  EXPECT_EQ(tileKeys(), (QStringList{"inbox-tile", "board-tile-b3", "board-tile-b2", "board-tile-b4", "new-board-tile",
                                     "join-board-tile"}));
  // tileKeys() above has flushed the pending deletions. Checked before that, a removed tile could
  // still be alive and waiting.
  EXPECT_FALSE(b1);
  EXPECT_EQ(key(QStringLiteral("board-tile-b2")), b2.data());
  EXPECT_EQ(key(QStringLiteral("board-tile-b3")), b3.data());
  EXPECT_TRUE(b3->hasFocus());
  EXPECT_EQ(b2->accessibleName(), QStringLiteral("Huis"));

  click(QStringLiteral("board-tile-b2"));
  auto* board = key<BoardScreen>(QStringLiteral("board-screen"));
  EXPECT_EQ(board->boardId(), QStringLiteral("b2"));
  // Its load answered, so nothing is in flight when the test ends.
  test::waitUntil([&] { return test::byKey(board, QStringLiteral("board-error"))->isVisible(); });
}

TEST_F(BoardsHome, TheInboxCaptionCountsTheWaitingCardsAndReadsLeegUntilALoadSucceeds) {
  answer("GET", "/api/inbox", R"({"error":"kapot"})", 500);
  open();
  auto* caption = key<QLabel>(QStringLiteral("inbox-caption"));
  test::waitUntil([&] { return !requestsOf("GET", "/api/inbox").empty(); });
  // The server records the request before its reply has been handled. Waiting until idle lets the
  // failure reach the screen first; otherwise the check could read a caption from before it.
  waitForIdle();
  EXPECT_EQ(caption->text(), QStringLiteral("Leeg"));

  // Neighbouring cases have different texts, so no wait is met by the caption of the case before.
  // The run goes from the failure's Leeg over the plural and the singular to Leeg again, this time
  // from a successful count of 0.
  for (const auto& [count, text] :
       {std::pair{7, "7 wachten op je"}, std::pair{1, "1 wacht op je"}, std::pair{0, "Leeg"}}) {
    answer("GET", "/api/inbox", inboxJson(count));
    container.invalidate(inboxProvider);
    test::waitUntil([&, text = text] { return caption->text() == QString::fromUtf8(text); });
  }
}

// The reply says geen toegang, while the label has to show the screen's own sentence. The error
// then goes away at the next refresh, without a click.
TEST_F(BoardsHome, AFailedFirstLoadShowsItsTextAndTheRefreshBringsTheGridBack) {
  answer("GET", "/api/boards", "geen toegang", 500);
  open();
  auto* error = key<QLabel>(QStringLiteral("boards-error"));
  test::waitUntil([&] { return error->isVisible(); });
  EXPECT_EQ(error->text(), QStringLiteral("Kon borden niet laden."));

  answer("GET", "/api/boards", "[" + boardJson("b1", "Werk", "#e0643c") + "]");
  timers.advance(30s);
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("board-tile-b1")); });
  EXPECT_TRUE(key(QStringLiteral("boards-grid"))->isVisible());
  EXPECT_FALSE(error->isVisible());
}

// More boards than fit: the grid scrolls, the focused tile comes into view, and at the end of the
// grid the floating button covers neither the last tile nor the version line.
TEST_F(BoardsHome, TheGridScrollsToEveryTileAndTheFloatingButtonCoversNone) {
  for (const auto& [size, count] : {std::pair{QSize(1280, 720), 13}, std::pair{QSize(500, 680), 6}}) {
    SCOPED_TRACE(count);
    std::string boards;
    for (int i = 0; i < count; ++i) boards += (i ? "," : "") + boardJson("b" + std::to_string(i), "Bord", "#e0643c");
    answer("GET", "/api/boards", "[" + boards + "]");
    // Both passes use the same container, so the list of the pass before is dropped here and the
    // new frame loads the boards scripted just above.
    container.invalidate(boardsProvider);
    open(ThemeMode::light, size);
    const QString last = QStringLiteral("board-tile-b%1").arg(count - 1);
    test::waitUntil([&] { return test::hasKey(frame.get(), last); });
    waitForIdle();
    auto* grid = key(QStringLiteral("boards-grid"));
    // A scroll area keeps its content in a viewport widget, so the grid's parent is the viewport
    // and the viewport's parent the area. If the grid were wrapped in another widget, the cast
    // would give null and the assertion would stop the test.
    auto* viewport = grid->parentWidget();
    auto* area = qobject_cast<QAbstractScrollArea*>(viewport->parentWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(grid->height(), viewport->height());
    const auto inView = [&](QWidget* tile) {
      return viewport->rect().contains(QRect(tile->mapTo(viewport, QPoint(0, 0)), tile->size()));
    };

    // From the header into the grid and through every tile, each one shown when it has the focus.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // The focus starts before the grid while the scroll bar stands at its end, so tiles hidden
    // above the viewport have to come into view as well as those further down.
    key(QStringLiteral("sign-out-button"))->setFocus(Qt::TabFocusReason);
    QStringList reached;
    // The Tab presses are capped at count + 6, three more than there are tiles, which leaves room
    // for stops outside the grid. With 13 boards that is at most 19 presses for 16 tiles; if they
    // don't suffice, the size check after the loop fails.
    for (int i = 0; i < count + 6 && reached.size() < count + 3; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* focused = QApplication::focusWidget();
      if (!grid->isAncestorOf(focused)) continue;
      reached.append(focused->objectName());
      EXPECT_TRUE(inView(focused)) << focused->objectName().toStdString();
    }
    ASSERT_EQ(reached.size(), count + 3);
    EXPECT_EQ(reached.first(), QStringLiteral("inbox-tile"));
    EXPECT_EQ(reached.last(), QStringLiteral("join-board-tile"));

    // Scrolled to the end, the last tiles and the version line stand clear of the button.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // Rectangles can be compared once they share an origin, so both sides are mapped into the
    // frame's coordinates.
    const auto onScreen = [&](QWidget* w) { return QRect(w->mapTo(frame.get(), QPoint(0, 0)), w->size()); };
    const QRect button = onScreen(key(QStringLiteral("quick-add-button")));
    for (const QString& name :
         {last, QStringLiteral("new-board-tile"), QStringLiteral("join-board-tile"), QStringLiteral("check-update")}) {
      EXPECT_FALSE(onScreen(key(name)).intersects(button)) << name.toStdString();
    }
    EXPECT_FALSE(onScreen(area->verticalScrollBar()).intersects(button));
    // A message that would meet the button stands above it.
    frame->messages().showMessage({.text = QStringLiteral("Bord gearchiveerd: Verbouwing van de zolder"),
                                   .action = MessageAction{QStringLiteral("Ongedaan maken"), [] {}}});
    waitForIdle();
    // The panel's rectangle is cut by 10 pixels on each side before it is compared. A panel that
    // ends left of the button may stand at the same height; one that reaches past the button's
    // left edge has to end above its top.
    const QRect panel = onScreen(&frame->messages()).adjusted(10, 10, -10, -10);
    if (panel.right() > button.left()) EXPECT_LT(panel.bottom(), button.top());
    // The old frame goes before the next open(). Otherwise the assignment there would build the
    // new frame first and destroy the old one afterwards, with both alive in between.
    frame.reset();
  }
}

TEST_F(BoardsHome, TheHeaderPutsTheTitleAboveTheControlsBelow560Pixels) {
  open();
  // The header stands inside a 20-pixel margin on both sides.
  for (const auto& [headerWidth, oneRow] : {std::pair{559, false}, std::pair{560, true}, std::pair{900, true}}) {
    SCOPED_TRACE(headerWidth);
    // The two margins add 40 pixels: a frame of 599 gives a header of 559, still in two rows, and
    // a frame of 600 gives 560, the first width with one.
    frame->resize(headerWidth + 40, 680);
    QCoreApplication::processEvents();
    auto* header = key(QStringLiteral("boards-header"));
    ASSERT_EQ(header->width(), headerWidth);
    const QRect title = key(QStringLiteral("boards-title"))->geometry();
    QList<QRect> controls;
    for (const char* name :
         {"search-button", "calendar-button", "today-button", "theme-button", "settings-button", "sign-out-button"}) {
      controls.append(key(QString::fromUtf8(name))->geometry());
    }
    for (int i = 1; i < controls.size(); ++i) EXPECT_LT(controls[i - 1].right(), controls[i].left());
    if (oneRow) {
      EXPECT_LT(title.right(), controls.first().left());
      // QRect::right() is the last column inside the rectangle, left plus width minus one. A
      // control flush with the edge of a 560-pixel header therefore has 559 as its right.
      EXPECT_EQ(controls.last().right(), headerWidth - 1);
      EXPECT_LT(controls.first().top(), title.bottom());
    } else {
      EXPECT_EQ(title.width(), headerWidth);
      // bottom() likewise is the last row inside, so the title is followed by exactly 4 free
      // pixels before the controls begin.
      EXPECT_EQ(controls.first().top(), title.bottom() + 1 + 4);
      // Spread over the whole width: as much room before the first as after the last.
      EXPECT_NEAR(controls.first().left(), headerWidth - 1 - controls.last().right(), 1);
    }
  }
}

// The visits go the same way: click, check that the page is the top route, press its own back
// button, check that one route is left. The flush between visits deletes the popped page, so later
// lookups by key don't meet its remains.
TEST_F(BoardsHome, EachControlOpensItsPage) {
  answer("GET", "/api/boards", "[" + boardJson("b1", "Werk", "#e0643c") + "]");
  open();
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("board-tile-b1")); });
  // The search control opens the search page, and its back button comes home.
  click(QStringLiteral("search-button"));
  auto* search = key<SearchScreen>(QStringLiteral("search-screen"));
  EXPECT_TRUE(frame->navigator().isTop(Route::of(search)));
  QTest::mouseClick(test::byKey<QAbstractButton>(search, QStringLiteral("search-back")), Qt::LeftButton);
  EXPECT_EQ(frame->navigator().routes().size(), 1);
  test::flushDeletes();
  EXPECT_EQ(key<QAbstractButton>(QStringLiteral("settings-button"))->toolTip(), QStringLiteral("Instellingen"));

  // The inbox tile opens the inbox page, and its back button comes home.
  click(QStringLiteral("inbox-tile"));
  auto* inbox = key<InboxScreen>(QStringLiteral("inbox-page"));
  EXPECT_TRUE(frame->navigator().isTop(Route::of(inbox)));
  QTest::mouseClick(test::byKey<QAbstractButton>(inbox, QStringLiteral("inbox-back")), Qt::LeftButton);
  EXPECT_EQ(frame->navigator().routes().size(), 1);
  test::flushDeletes();

  // "Vandaag" opens the today page, and its back button comes home.
  click(QStringLiteral("today-button"));
  auto* today = key<TodayScreen>(QStringLiteral("today-page"));
  EXPECT_TRUE(frame->navigator().isTop(Route::of(today)));
  QTest::mouseClick(test::byKey<QAbstractButton>(today, QStringLiteral("today-back")), Qt::LeftButton);
  EXPECT_EQ(frame->navigator().routes().size(), 1);
  test::flushDeletes();

  // The calendar control opens the month calendar, and its back button comes home.
  click(QStringLiteral("calendar-button"));
  auto* calendar = key<CalendarScreen>(QStringLiteral("calendar-page"));
  EXPECT_TRUE(frame->navigator().isTop(Route::of(calendar)));
  QTest::mouseClick(test::byKey<QAbstractButton>(calendar, QStringLiteral("calendar-back")), Qt::LeftButton);
  EXPECT_EQ(frame->navigator().routes().size(), 1);
  test::flushDeletes();

  // A board tile opens the board's own page, and its back button comes home.
  click(QStringLiteral("board-tile-b1"));
  auto* board = key<BoardScreen>(QStringLiteral("board-screen"));
  EXPECT_TRUE(frame->navigator().isTop(Route::of(board)));
  EXPECT_EQ(board->boardId(), QStringLiteral("b1"));
  // The board's own load isn't scripted, so the fixture's fallback answers 404 and the page shows
  // its error. Waiting for that lets the load end before the page is left.
  test::waitUntil([&] { return test::byKey(board, QStringLiteral("board-error"))->isVisible(); });
  QTest::mouseClick(test::byKey<QAbstractButton>(board, QStringLiteral("board-back")), Qt::LeftButton);
  EXPECT_EQ(frame->navigator().routes().size(), 1);
}

TEST_F(BoardsHome, TheFloatingButtonOpensOneQuickAddAtATime) {
  open();
  // Counts the dialogs that exist as widgets, even one that is closed but not yet deleted; that is
  // why a flush precedes the count of 0.
  const auto dialogs = [&] { return frame->findChildren<QWidget*>(QStringLiteral("quick-add-dialog")).size(); };
  click(QStringLiteral("quick-add-button"));
  test::waitUntil([&] { return test::hasKey(frame->navigator().top(), QStringLiteral("quick-add-dialog")); });
  EXPECT_TRUE(quickAddOpen(frame->navigator()));
  click(QStringLiteral("quick-add-button"));
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs(), 1);
  click(QStringLiteral("quick-add-cancel"));
  test::waitUntil([&] { return !quickAddOpen(frame->navigator()); });
  test::flushDeletes();
  EXPECT_EQ(dialogs(), 0);
}

TEST_F(BoardsHome, TheSearchOpensNoSecondSearchPageWhileOneExists) {
  open();
  click(QStringLiteral("search-button"));
  ASSERT_EQ(frame->navigator().routes().size(), 2);
  // The search's own key on the search page opens nothing more.
  ScreenContext here = *context;
  openSearch(here);
  EXPECT_EQ(frame->navigator().routes().size(), 2);
  QTest::mouseClick(test::byKey<QAbstractButton>(key(QStringLiteral("search-screen")), QStringLiteral("search-back")),
                    Qt::LeftButton);
  // No flush follows, so the popped page may still exist as a widget when the button is clicked
  // again. An opener that looked for a leftover search widget instead of a route would refuse
  // here.
  ASSERT_EQ(frame->navigator().routes().size(), 1);
  // Once it is gone from the stack, the button opens it again, its deletion still to run or not.
  click(QStringLiteral("search-button"));
  EXPECT_EQ(frame->navigator().routes().size(), 2);
}

TEST_F(BoardsHome, TheSettingsButtonOpensTheSettingsScreen) {
  open();
  click(QStringLiteral("settings-button"));
  auto* settings = key(QStringLiteral("settings-screen"));
  EXPECT_TRUE(frame->navigator().isTop(Route::of(settings)));
  click(QStringLiteral("settings-back"));
  test::flushDeletes();
  EXPECT_EQ(frame->navigator().routes().size(), 1);
}

TEST_F(BoardsHome, TheRefreshRunsEveryThirtySecondsOnlyWhileTheHomeIsCurrentAndNobodyTypes) {
  open();
  test::waitUntil([&] { return key(QStringLiteral("boards-grid"))->isVisible(); });
  waitForIdle();
  const auto boardsFetches = [&] { return requestsOf("GET", "/api/boards").size(); };
  const auto inboxFetches = [&] { return requestsOf("GET", "/api/inbox").size(); };
  ASSERT_EQ(boardsFetches(), 1u);
  ASSERT_EQ(inboxFetches(), 1u);

  // Each run brings something new, so the test sees when it has ended.
  answer("GET", "/api/boards", "[" + boardJson("b1", "Werk", "#e0643c") + "]");
  answer("GET", "/api/inbox", inboxJson(3));
  // At 29 seconds nothing may have gone out, and the wait until idle gives a request sent too
  // early the time to be recorded. One second more makes 30 and starts the first refresh.
  timers.advance(29s);
  waitForIdle();
  EXPECT_EQ(boardsFetches(), 1u);
  timers.advance(1s);
  test::waitUntil([&] {
    return test::hasKey(frame.get(), QStringLiteral("board-tile-b1")) &&
           key<QLabel>(QStringLiteral("inbox-caption"))->text() == QStringLiteral("3 wachten op je");
  });
  EXPECT_EQ(boardsFetches(), 2u);
  EXPECT_EQ(inboxFetches(), 2u);

  // Covered by a page, then by a dialog: nothing.
  click(QStringLiteral("calendar-button"));
  // Each of the three stretches of 60 seconds covers two periods, so a refresh that wasn't held
  // back would raise the counts checked after the last one.
  timers.advance(60s);
  click(QStringLiteral("calendar-back"));
  click(QStringLiteral("new-board-tile"));
  timers.advance(60s);
  QTest::keyClick(key(QStringLiteral("new-board-name"))->findChild<QLineEdit*>(), Qt::Key_Escape);
  // The home has to be current again here. Otherwise the next stretch would be silent because of
  // the dialog and prove nothing about typing.
  ASSERT_EQ(frame->navigator().routes().size(), 1);

  // Typing in a field outside the routes: nothing either.
  auto* banners = new QWidget;
  auto* field = new QLineEdit(banners);
  frame->setBanners(banners);
  banners->show();
  field->setFocus();
  test::waitUntil([&] { return field->hasFocus(); });
  timers.advance(60s);
  waitForIdle();
  EXPECT_EQ(boardsFetches(), 2u);
  EXPECT_EQ(inboxFetches(), 2u);

  field->clearFocus();
  answer("GET", "/api/boards", "[" + boardJson("b2", "Thuis", "#e0643c") + "]");
  // The held-back periods leave no backlog: 30 seconds give one more request for each path, 3 in
  // total.
  timers.advance(30s);
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("board-tile-b2")); });
  EXPECT_EQ(boardsFetches(), 3u);
  test::waitUntil([&] { return inboxFetches() == 3u; });
}

TEST_F(BoardsHome, TheThemeMenuStoresTheChosenModeAndTheButtonShowsIt) {
  open(ThemeMode::dark);
  auto* button = key<Button>(QStringLiteral("theme-button"));
  EXPECT_EQ(button->toolTip(), QStringLiteral("Thema"));
  // The glyph for dark is remembered for later: the loop ends with theme-dark, so the button has
  // to show this same glyph again after it.
  const auto dark = button->glyph();
  struct Case {
    const char* item;
    const char* stored;
  };
  for (const Case& c : {Case{"theme-system", "system"}, Case{"theme-light", "light"}, Case{"theme-dark", "dark"}}) {
    SCOPED_TRACE(c.item);
    click(QStringLiteral("theme-button"));
    QStringList items;
    for (auto* item : key(QStringLiteral("theme-menu"))->findChildren<QAbstractButton*>()) items.append(item->text());
    EXPECT_EQ(items, (QStringList{"Licht", "Donker", "Systeem"}));
    click(QString::fromUtf8(c.item));
    EXPECT_EQ(prefs->getString(QStringLiteral("theme_mode")), QString::fromUtf8(c.stored));
    EXPECT_EQ(frame->navigator().routes().size(), 1);
    // Deletes the closed menu, so that the next pass finds the items of the menu it opens and not
    // those of the old one.
    test::flushDeletes();
  }
  EXPECT_EQ(button->glyph(), dark);

  click(QStringLiteral("theme-button"));
  click(QStringLiteral("theme-system"));
  EXPECT_EQ(button->glyph(), Icon::desktop);
  EXPECT_NE(button->glyph(), dark);
  // Dismissing the menu changes nothing.
  click(QStringLiteral("theme-button"));
  QTest::keyClick(frame->navigator().top(), Qt::Key_Escape);
  EXPECT_EQ(prefs->getString(QStringLiteral("theme_mode")), QStringLiteral("system"));
}

}  // namespace
}  // namespace quorvel
