#include "tests/screens/board/board_fixture.h"
#include "tests/support/manual_animation_clock.h"

#include "app/models/api_exception.h"
#include "app/models/json_read_error.h"
#include "app/screens/board/card_tile.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/boards_notifier.h"
#include "app/widgets/controls/drop_down.h"
#include "app/widgets/glass/glass_sheet.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/text/plain_label.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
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

using BoardPage = test::BoardScreenTest;

TEST_F(BoardPage, ShowsTheActiveListsAsColumnsWithTheirCardsInPositionOrder) {
  open(boardReply({boardList("l2", 2), boardList("l1", 1), boardList("old", 0.5, true)},
                  {boardCard("b", "l1", 2), boardCard("a", "l1", 1), boardCard("x", "l1", 3, R"(,"archived":true)")}));
  EXPECT_FALSE(test::hasKey(frame.get(), QStringLiteral("list-column-old")));
  EXPECT_LT(key(QStringLiteral("list-column-l1"))->x(), key(QStringLiteral("list-column-l2"))->x());
  EXPECT_EQ(key(QStringLiteral("list-column-l1"))->width(), 280);
  EXPECT_EQ(tilesOf(QStringLiteral("l1")), (QStringList{"a", "b"}));
  EXPECT_EQ(keyIn<QLabel>(QStringLiteral("list-column-l1"), QStringLiteral("list-count"))->text(), QStringLiteral("2"));
  EXPECT_EQ(keyIn<QLabel>(QStringLiteral("list-column-l1"), QStringLiteral("list-name"))->text(),
            QStringLiteral("Lijst l1"));
  EXPECT_EQ(key<QLabel>(QStringLiteral("board-title"))->text(), QStringLiteral("Verbouwing"));
  // Archived content lights the archive button.
  EXPECT_FALSE(key(QStringLiteral("read-only-banner"))->isVisible());
  EXPECT_TRUE(key(QStringLiteral("add-list-button"))->isVisible());
}

// The tile's due date: danger and semi-bold only when open and past; the local date of a local midnight.
TEST_F(BoardPage, ATilesDueDateIsInTheDangerColourOnlyWhenTheOpenCardIsOverdue) {
  const QString midnight = QDateTime(QDate(2026, 3, 5), QTime(0, 0)).toUTC().toString(Qt::ISODate);
  const std::string due = R"(,"due_date":")" + midnight.toStdString() + R"(")";
  open(boardReply({boardList("l1", 1)},
                  {boardCard("late", "l1", 1, due), boardCard("done", "l1", 2, due + R"(,"completed":true)"),
                   boardCard("soon", "l1", 3, R"(,"due_date":"2026-03-20T09:00:00Z","duration_minutes":90)")}));
  struct Case {
    const char* card;
    QString text;
    bool overdue;
  };
  for (const Case& c : {Case{"late", "5 mrt", true}, Case{"done", "5 mrt", false}, Case{"soon", "20 mrt", false}}) {
    SCOPED_TRACE(c.card);
    auto* tile = key<CardTile>(QStringLiteral("card-tile-") + c.card);
    EXPECT_EQ(tile->shown().dueText, c.text);
    EXPECT_EQ(tile->shown().overdue, c.overdue);
  }
  // The title and what the painted meta row says, as assistive technology hears it.
  const auto heard = [&](const char* card) {
    auto* tile = key<CardTile>(QStringLiteral("card-tile-") + card);
    return tile->accessibleName().mid(tile->shown().title.size());
  };
  EXPECT_EQ(heard("soon"), QStringLiteral(", 20 mrt, 1,5 u"));
  EXPECT_EQ(heard("late"), QStringLiteral(", 5 mrt, te laat"));
  EXPECT_EQ(heard("done"), QStringLiteral(", 5 mrt"));
}

// The image wins over the colour; without either there is no cover.
TEST_F(BoardPage, ATileShowsItsCoverImageBeforeItsCoverColour) {
  open(
      boardReply({boardList("l1", 1)},
                 {boardCard("both", "l1", 1, R"(,"cover_color":"#e0643c","cover_image_url":"https://x.example/a.png")"),
                  boardCard("band", "l1", 2, R"(,"cover_color":"#e0643c")"), boardCard("none", "l1", 3)}));
  struct Case {
    const char* card;
    CardTileShown::Cover cover;
  };
  for (const Case& c : {Case{"both", CardTileShown::Cover::image}, Case{"band", CardTileShown::Cover::color},
                        Case{"none", CardTileShown::Cover::none}}) {
    SCOPED_TRACE(c.card);
    EXPECT_EQ(key<CardTile>(QStringLiteral("card-tile-") + c.card)->shown().cover, c.cover);
  }
  EXPECT_EQ(key<CardTile>(QStringLiteral("card-tile-band"))->shown().coverColor, QColor(0xe0, 0x64, 0x3c));
}

// A change of the board while someone types keeps what they hold: the composer's text and focus,
// the row's scroll, the other tiles.
TEST_F(BoardPage, AChangeOfTheBoardKeepsTheComposersTextAndFocusAndTheRowsScroll) {
  open(threeLists(), ThemeMode::light, {700, 600});
  auto* row = key<QScrollArea>(QStringLiteral("board-row"));
  row->horizontalScrollBar()->setValue(120);
  click(keyIn(QStringLiteral("list-column-l2"), QStringLiteral("add-card-button")));
  auto* field =
      test::byKey<QLineEdit>(keyIn(QStringLiteral("list-column-l2"), QStringLiteral("card-composer-field")), QString());
  ASSERT_TRUE(field->hasFocus());
  QTest::keyClicks(field, QStringLiteral("Verf"));
  const QPointer<QWidget> b = key(QStringLiteral("card-tile-b"));

  container.notifier(boardWorkspaceProvider(QStringLiteral("b1")))->bumpChecklistCounts(QStringLiteral("a"), 3, 1);
  waitForIdle();
  EXPECT_EQ(key<CardTile>(QStringLiteral("card-tile-a"))->shown().checklistTotal, 3);
  EXPECT_EQ(key(QStringLiteral("card-tile-b")), b.data());
  EXPECT_EQ(field->text(), QStringLiteral("Verf"));
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(row->horizontalScrollBar()->value(), 120);
}

TEST_F(BoardPage, TheArchiveButtonOpensTheBoardsArchiveSheet) {
  open();
  click(key(QStringLiteral("archive-button")));
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("sheet-panel")); });
  EXPECT_EQ(frame->navigator().routes().size(), 3);
}

// A viewer sees the notice and gets no control that writes: nothing they do sends a request.
TEST_F(BoardPage, AViewerSeesTheNoticeAndNothingTheyDoSendsARequest) {
  open(threeLists("viewer"));
  server.clearRequests();
  EXPECT_TRUE(key(QStringLiteral("read-only-banner"))->isVisible());
  EXPECT_FALSE(key(QStringLiteral("add-list-button"))->isVisible());
  QWidget* column = key(QStringLiteral("list-column-l1"));
  EXPECT_FALSE(test::byKey(column, QStringLiteral("list-menu-button"))->isVisible());
  EXPECT_FALSE(test::byKey(column, QStringLiteral("add-card-button"))->isVisible());

  // The check circle, a long press and drop, and "n".
  click(keyIn(QStringLiteral("card-tile-a"), QStringLiteral("card-check")));
  pickUp(key(QStringLiteral("card-tile-a")));
  EXPECT_FALSE(dragActive());
  moveOver(keyIn(QStringLiteral("list-column-l2"), QStringLiteral("card-slot-0")));
  release();
  pickUp(keyIn(QStringLiteral("list-column-l1"), QStringLiteral("list-name")));
  EXPECT_FALSE(dragActive());
  moveOver(key(QStringLiteral("list-slot-3")));
  release();
  QTest::keyClick(window(), Qt::Key_N);
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Je kunt dit bord alleen lezen."));
  // The tile still opens (its sheet), and the sheets' buttons are there.
  click(key(QStringLiteral("card-tile-b")));
  EXPECT_TRUE(key(QStringLiteral("archive-button"))->isVisible());
  EXPECT_TRUE(key(QStringLiteral("share-button"))->isVisible());
  waitForIdle();
  EXPECT_TRUE(writes().empty());
  EXPECT_EQ(tilesOf(QStringLiteral("l1")), (QStringList{"a", "b", "c"}));
  EXPECT_FALSE(key<CardTile>(QStringLiteral("card-tile-a"))->shown().completed);
}

// Access gone: one message and one way back home, however many refreshes fail after it.
TEST_F(BoardPage, ARefreshAnswered404LeavesForTheHomeOnceWithItsMessage) {
  open();
  // As on the home: the boards are loaded.
  const auto boards = container.listen(boardsProvider, [](const AsyncValue<QList<Board>>&) {});
  const auto boardLists = [&] {
    std::size_t count = 0;
    for (const auto& r : server.requests()) count += r.method == "GET" && r.path == "/api/boards";
    return count;
  };
  test::waitUntil([&] { return boardLists() == 1; });
  answer("GET", "/api/boards/b1/full", R"({"error":"weg"})", 404);
  timers.advance(15s);
  test::waitUntil([&] { return frame->navigator().routes().size() == 1; });
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Je hebt geen toegang meer tot dit bord."));
  EXPECT_EQ(frame->messages().waitingCount(), 0);
  timers.advance(15s);
  timers.advance(15s);
  waitForIdle();
  EXPECT_EQ(frame->navigator().routes().size(), 1);
  EXPECT_EQ(frame->messages().waitingCount(), 0);
  test::waitUntil([&] { return boardLists() == 2; });
}

// Escape closes the filter bar first, then goes back from the board, also from the search field.
// A board opened for one of its cards (a search hit) opens the card's sheet once the page has
// come in: the sheet's backdrop is a picture of the board, not of the page still sliding in.
TEST_F(BoardPage, ACardAskedForWithTheBoardOpensOnceThePageHasComeIn) {
  serveBoard(threeLists());
  test::ManualAnimationClock clock;
  motion::setDurationScale(1);
  prefs->setString(QStringLiteral("theme_mode"), themeModeName(ThemeMode::light));
  theme.follow(container);
  frame = std::make_unique<RootFrame>(nullptr, timers);
  frame->resize(1100, 720);
  context.emplace(screenContext(container, *frame, theme, timers, lifecycle, pickers));
  detach(frame->navigator().pushPage(test::namedPage(QStringLiteral("home-page"))));
  test::showActive(frame.get());
  frame->navigator().finishTransition();
  screen = new BoardScreen(*context, QStringLiteral("b1"), QStringLiteral("d"));
  detach(frame->navigator().pushPage(screen));
  test::waitUntil([&] { return tilesOf(QStringLiteral("l2")) == QStringList{QStringLiteral("d")}; });
  ASSERT_TRUE(frame->navigator().isTransitioning());
  QCoreApplication::processEvents();
  EXPECT_FALSE(has(QStringLiteral("card-sheet")));

  clock.advanceBy(std::chrono::milliseconds(400));
  test::waitUntil([&] { return has(QStringLiteral("card-sheet")); });
  auto* sheet = qobject_cast<GlassSheetRoute*>(frame->navigator().top());
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(frame->navigator().isTransitioning());
  motion::setDurationScale(0);
}

TEST_F(BoardPage, EscapeClosesTheFilterThenLeavesTheBoard) {
  open();
  QTest::keyClick(window(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(key(QStringLiteral("filter-bar"))->isVisible());
  QTest::keyClick(window(), Qt::Key_Escape);
  EXPECT_FALSE(key(QStringLiteral("filter-bar"))->isVisible());
  EXPECT_EQ(frame->navigator().routes().size(), 2);
  QTest::keyClick(window(), Qt::Key_Escape);
  test::flushDeletes();
  EXPECT_EQ(frame->navigator().routes().size(), 1);
}

// Other refresh failures leave the board as it was.
TEST_F(BoardPage, ARefreshThatFailsOtherwiseLeavesTheBoardAsItWas) {
  open();
  answer("GET", "/api/boards/b1/full", R"({"error":"kapot"})", 500);
  timers.advance(15s);
  test::waitUntil([&] { return boardFetches() == 2; });
  waitForIdle();
  EXPECT_EQ(frame->navigator().routes().size(), 2);
  EXPECT_FALSE(frame->messages().hasMessage());
  EXPECT_EQ(tilesOf(QStringLiteral("l1")), (QStringList{"a", "b", "c"}));
}

// A board whose first load fails keeps its top bar with Back, and every refresh tick tries the
// load again until the board shows.
TEST_F(BoardPage, AFirstLoadThatFailsKeepsBackAndLoadsOnALaterTick) {
  openFailing(500);
  EXPECT_EQ(key<QLabel>(QStringLiteral("board-error"))->text(), QStringLiteral("Kon bord niet laden."));
  EXPECT_TRUE(key(QStringLiteral("board-back"))->isVisible());
  EXPECT_FALSE(key(QStringLiteral("board-row"))->isVisible());
  EXPECT_EQ(boardFetches(), 1u);

  timers.advance(15s);
  test::waitUntil([&] { return boardFetches() == 2; });
  waitForIdle();
  EXPECT_TRUE(key(QStringLiteral("board-error"))->isVisible());
  EXPECT_EQ(frame->navigator().routes().size(), 2);

  serveBoard(threeLists());
  timers.advance(15s);
  test::waitUntil([&] { return key(QStringLiteral("board-row"))->isVisible(); });
  EXPECT_FALSE(key(QStringLiteral("board-error"))->isVisible());
  EXPECT_EQ(tilesOf(QStringLiteral("l1")), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(boardFetches(), 3u);
}

// A card the server sends that cannot be read hides nothing else: the board opens with the
// others, and says how many it left out until a refresh reads them all.
TEST_F(BoardPage, UnreadableCardsAreLeftOutAndCounted) {
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  const struct {
    const char* name;
    std::vector<std::string> bad;
    QString note;
  } cases[] = {
      {"a due date in year 0",
       {boardCard("x", "l1", 5, R"(,"due_date":"0000-03-11T10:00:00Z")")},
       QStringLiteral("1 kaart kon niet worden gelezen.")},
      {"one of each kind",
       {boardCard("x1", "l1", 5, R"(,"due_date":"0000-03-11T10:00:00Z")"),
        boardCard("x2", "l1", 6, R"(,"due_date":"10000-03-11T10:00:00Z")"),
        boardCard("x3", "l1", 7, R"(,"description":)" + deep), boardCard("x4", "l2", 2, R"(,"duration_minutes":"30")"),
        boardCard("x5", "l2", 3, R"(,"remind_minutes_before":{"minutes":10})")},
       QStringLiteral("5 kaarten konden niet worden gelezen.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> cards{boardCard("a", "l1", 1), boardCard("b", "l1", 2), boardCard("d", "l2", 1)};
    cards.insert(cards.begin() + 1, c.bad.begin(), c.bad.end());
    container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
    open(boardReply({boardList("l1", 1), boardList("l2", 2)}, cards));
    auto* note = key<PlainLabel>(QStringLiteral("board-unreadable"));
    test::waitUntil([&] { return note->isVisible(); });
    EXPECT_EQ(note->text(), c.note);
    EXPECT_EQ(tilesOf(QStringLiteral("l1")), (QStringList{"a", "b"}));
    EXPECT_EQ(tilesOf(QStringLiteral("l2")), QStringList{"d"});

    serveBoard(threeLists());
    timers.advance(15s);
    test::waitUntil([&] { return tilesOf(QStringLiteral("l1")).size() == 3; });
    EXPECT_FALSE(note->isVisible());
    frame.reset();
  }
}

// A refusal shows the page's own sentence, never the server's body, however long; a later failure
// of another kind is what the board holds then.
TEST_F(BoardPage, ARefusedLoadShowsItsSentenceAloneAndALaterFailureReplacesTheFirst) {
  answer("GET", "/api/boards/b1/full", "<html>" + std::string(3 * 1024 * 1024, 'x') + "</html>", 400);
  showBoard(ThemeMode::light, {1100, 720});
  test::waitUntil([&] { return key(QStringLiteral("board-error"))->isVisible(); });
  EXPECT_EQ(key<QLabel>(QStringLiteral("board-error"))->text(), QStringLiteral("Kon bord niet laden."));
  const auto failureIs = [&](auto* kind) {
    try {
      std::rethrow_exception(container.read(boardWorkspaceProvider(QStringLiteral("b1"))).failure());
    } catch (const std::remove_pointer_t<decltype(kind)>&) {
      return true;
    } catch (...) {
    }
    return false;
  };
  EXPECT_TRUE(failureIs(static_cast<ApiException*>(nullptr)));

  answer("GET", "/api/boards/b1/full", "{nope");
  timers.advance(15s);
  test::waitUntil([&] { return failureIs(static_cast<JsonReadError*>(nullptr)); });
  waitForIdle();
  EXPECT_EQ(boardFetches(), 2u);
  EXPECT_EQ(key<QLabel>(QStringLiteral("board-error"))->text(), QStringLiteral("Kon bord niet laden."));
}

// Escape and Back both leave a board that never loaded.
TEST_F(BoardPage, EscapeOrBackLeavesABoardWhoseFirstLoadFailed) {
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "Back");
    openFailing(503);
    if (escape)
      QTest::keyClick(window(), Qt::Key_Escape);
    else
      click(key(QStringLiteral("board-back")));
    test::flushDeletes();
    EXPECT_EQ(frame->navigator().routes().size(), 1);
    frame.reset();
  }
}

TEST_F(BoardPage, TheFilterShowsMatchingCardsAndADropBetweenThemKeepsTheHiddenOnesNeighbours) {
  open(boardReply(
      {boardList("l1", 1)},
      {boardCard("a", "l1", 1), R"({"id":"p","list_id":"l1","title":"Weekplanning","position":2.0,"completed":false})",
       boardCard("b", "l1", 3), R"({"id":"q","list_id":"l1","title":"Plan B","position":4.0,"completed":false})"}));
  QTest::keyClick(window(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(key(QStringLiteral("filter-bar"))->isVisible());
  auto* field = keyIn<QLineEdit>(QStringLiteral("filter-field"), QString());
  EXPECT_TRUE(field->hasFocus());
  QTest::keyClicks(field, QStringLiteral("pLAN"));
  EXPECT_EQ(tilesOf(QStringLiteral("l1")), (QStringList{"p", "q"}));
  EXPECT_EQ(keyIn<QLabel>(QStringLiteral("list-column-l1"), QStringLiteral("list-count"))->text(), QStringLiteral("2"));
  // "n" types into the field.
  QTest::keyClick(field, Qt::Key_N);
  EXPECT_FALSE(test::hasKey(frame.get(), QStringLiteral("new-card-dialog")));
  QTest::keyClick(field, Qt::Key_Backspace);
  EXPECT_EQ(tilesOf(QStringLiteral("l1")), (QStringList{"p", "q"}));

  // q onto the slot between p and itself: right after p, so the hidden b stays after it.
  pickUp(key(QStringLiteral("card-tile-q")));
  ASSERT_TRUE(dragActive());
  moveOver(keyIn(QStringLiteral("list-column-l1"), QStringLiteral("card-slot-1")));
  release();
  test::waitUntil([&] { return writes().size() == 1; });
  ASSERT_EQ(writes().size(), 1u);
  EXPECT_EQ(writes().front().path, "/api/cards/q");
  EXPECT_EQ(nlohmann::json::parse(writes().front().body), nlohmann::json::parse(R"({"listId":"l1","position":2.5})"));

  // Ctrl+F again closes the bar and clears the filter.
  QTest::keyClick(window(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_FALSE(key(QStringLiteral("filter-bar"))->isVisible());
  EXPECT_EQ(tilesOf(QStringLiteral("l1")), (QStringList{"a", "p", "q", "b"}));
}

TEST_F(BoardPage, NAsksForANewCardAndAddsItToTheChosenList) {
  open();
  answer("POST", "/api/lists/l2/cards", boardCard("n1", "l2", 4));
  QTest::keyClick(window(), Qt::Key_N);
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("new-card-dialog")); });
  frame->navigator().finishTransition();
  auto* title = keyIn<QLineEdit>(QStringLiteral("new-card-title"), QString());
  // A blank title keeps the dialog open.
  click(key(QStringLiteral("new-card-add")));
  EXPECT_TRUE(test::hasKey(frame.get(), QStringLiteral("new-card-dialog")));
  QTest::keyClicks(title, QStringLiteral("  Tegels  "));

  // The list chooser opens its list inside the window, the first list marked; a click chooses.
  auto* chooser = key<DropDown>(QStringLiteral("new-card-list"));
  EXPECT_EQ(chooser->currentText(), QStringLiteral("Lijst l1"));
  click(chooser);
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("new-card-list-menu")); });
  QWidget* menu = key(QStringLiteral("new-card-list-menu"));
  EXPECT_TRUE(frame->rect().contains(QRect(menu->mapTo(frame.get(), QPoint(0, 0)), menu->size())));
  EXPECT_EQ(QApplication::focusWidget(), key(QStringLiteral("new-card-list-l1")));
  click(key(QStringLiteral("new-card-list-l2")));
  test::waitUntil([&] { return !chooser->isOpen(); });
  EXPECT_EQ(chooser->currentText(), QStringLiteral("Lijst l2"));
  EXPECT_TRUE(test::hasKey(frame.get(), QStringLiteral("new-card-dialog")));

  click(key(QStringLiteral("new-card-add")));
  test::waitUntil([&] { return !writes().empty(); });
  EXPECT_EQ(writes().front().method, "POST");
  EXPECT_EQ(writes().front().path, "/api/lists/l2/cards");
  EXPECT_EQ(nlohmann::json::parse(writes().front().body).at("title"), "Tegels");
}

// After adding a card or a list by keyboard the focus stays where the user works, never on Back
// (whose Enter would leave the board).
TEST_F(BoardPage, AfterAddingACardOrAListTheFocusStaysInTheComposer) {
  open();
  answer("POST", "/api/lists/l2/cards", boardCard("n1", "l2", 2));
  answer("POST", "/api/lists/l1/cards", boardCard("n2", "l1", 4));
  answer("POST", "/api/boards/b1/lists", boardList("l9", 4));
  QWidget* addToL2 = keyIn(QStringLiteral("list-column-l2"), QStringLiteral("add-card-button"));
  auto* cardField =
      test::byKey<QLineEdit>(keyIn(QStringLiteral("list-column-l2"), QStringLiteral("card-composer-field")), QString());
  auto* listField = keyIn<QLineEdit>(QStringLiteral("add-list-field"), QString());
  click(addToL2);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Verf"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), cardField);
  test::waitUntil([&] { return writes().size() == 1; });
  // Closed without adding, the focus goes to the button that opens it.
  click(keyIn(QStringLiteral("list-column-l2"), QStringLiteral("card-composer-close")));
  EXPECT_EQ(QApplication::focusWidget(), addToL2);

  QWidget* addList = key(QStringLiteral("add-list-button"));
  click(addList);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Keuken"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), listField);
  test::waitUntil([&] { return writes().size() == 2; });
  click(keyIn(QStringLiteral("add-list-composer"), QStringLiteral("add-list-close")));

  // From "n" with the focus on Back: the focus goes to the composer of the card's list.
  key(QStringLiteral("board-back"))->setFocus(Qt::TabFocusReason);
  QTest::keyClick(window(), Qt::Key_N);
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("new-card-dialog")); });
  frame->navigator().finishTransition();
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Tegels"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  test::waitUntil([&] { return writes().size() == 3; });
  EXPECT_EQ(writes().back().path, "/api/lists/l1/cards");
  EXPECT_EQ(QApplication::focusWidget(), keyIn(QStringLiteral("list-column-l1"), QStringLiteral("add-card-button")));

  // A refused card or list comes back into its composer's field, with the focus.
  answer("POST", "/api/lists/l2/cards", R"({"error":"nee"})", 500);
  answer("POST", "/api/boards/b1/lists", R"({"error":"nee"})", 500);
  struct Refused {
    QWidget* open;
    QLineEdit* field;
  };
  for (const Refused& r : {Refused{addToL2, cardField}, Refused{addList, listField}}) {
    SCOPED_TRACE(r.field->parentWidget()->objectName().toStdString());
    click(r.open);
    QTest::keyClicks(r.field, QStringLiteral("Nee"));
    QTest::keyClick(r.field, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), r.field);
    test::waitUntil([&] { return r.field->text() == QStringLiteral("Nee"); });
    EXPECT_TRUE(r.field->isVisible());
    EXPECT_TRUE(r.field->hasFocus());
    r.field->clear();
    QTest::keyClick(r.field, Qt::Key_Escape);
  }
}

// The filter's label chips that do not fit scroll sideways by the wheel.
TEST_F(BoardPage, TheFilterChipsScrollSidewaysByTheWheel) {
  std::string labels = "[";
  for (int i = 0; i < 16; ++i) {
    labels += std::string(i ? "," : "") + R"({"id":"g)" + std::to_string(i) + R"(","board_id":"b1","name":"Label )" +
              std::to_string(i) + R"(","color":"#e0643c"})";
  }
  open(boardReply({boardList("l1", 1)}, {}, "owner", labels + "]"), ThemeMode::light, {700, 600});
  QTest::keyClick(window(), Qt::Key_F, Qt::ControlModifier);
  auto* chips = key<QScrollArea>(QStringLiteral("filter-chips"));
  waitForIdle();
  ASSERT_GT(chips->horizontalScrollBar()->maximum(), 0);
  const QPoint at = chips->viewport()->rect().center();
  QWheelEvent down(at, chips->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, {},
                   Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(chips->viewport(), &down);
  EXPECT_GT(chips->horizontalScrollBar()->value(), 0);
}

// A selected filter chip writes in white on its colour, in both themes; an unselected one in muted.
TEST_F(BoardPage, ASelectedFilterChipWritesInWhite) {
  for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    SCOPED_TRACE(int(mode));
    open(boardReply({boardList("l1", 1)}, {}, "owner",
                    R"([{"id":"g1","board_id":"b1","name":"Werk","color":"#2255aa"}])"),
         mode);
    QTest::keyClick(window(), Qt::Key_F, Qt::ControlModifier);
    waitForIdle();
    auto* chip = key<QAbstractButton>(QStringLiteral("filter-chip-g1"));
    const auto writesWhite = [&] {
      const QImage picture = chip->grab().toImage();
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
          if (picture.pixelColor(x, y) == QColor(Qt::white)) return true;
      return false;
    };
    EXPECT_FALSE(writesWhite());
    click(chip);
    ASSERT_TRUE(chip->isChecked());
    EXPECT_TRUE(writesWhite());
    frame.reset();
  }
}

TEST_F(BoardPage, ABoardWithoutListsHasOneListSlotAndTheComposerAndNSaysToMakeAListFirst) {
  open(boardReply({}, {}));
  EXPECT_TRUE(test::hasKey(frame.get(), QStringLiteral("list-slot-0")));
  EXPECT_FALSE(test::hasKey(frame.get(), QStringLiteral("list-slot-1")));
  QTest::keyClick(window(), Qt::Key_N);
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Maak eerst een lijst om een kaart in te zetten."));

  // Blank names add nothing; a name adds the list; a column's composer adds a card.
  answer("POST", "/api/boards/b1/lists", boardList("l9", 1));
  click(key(QStringLiteral("add-list-button")));
  auto* name = keyIn<QLineEdit>(QStringLiteral("add-list-field"), QString());
  EXPECT_TRUE(name->hasFocus());
  QTest::keyClicks(name, QStringLiteral("   "));
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_FALSE(key(QStringLiteral("add-list-field"))->isVisible());
  click(key(QStringLiteral("add-list-button")));
  QTest::keyClicks(name, QStringLiteral("Keuken"));
  QTest::keyClick(name, Qt::Key_Return);
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("list-column-l9")); });
  ASSERT_EQ(writes().size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(writes().front().body).at("name"), "Keuken");
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// The key of `focus`; a control of a column carries the column's list id.
QString keyInColumn(QWidget* focus) {
  for (QWidget* w = focus; w; w = w->parentWidget()) {
    if (w->objectName().startsWith(QStringLiteral("list-column-")))
      return w->objectName().mid(QStringLiteral("list-column-").size()) + QLatin1Char('/') + focus->objectName();
  }
  return focus->objectName();
}

// What Tab visits from the back button until it comes round again.
QStringList boardTabOrder(QWidget* back) {
  back->setFocus(Qt::TabFocusReason);
  QStringList visited;
  for (int i = 0; i < 60; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->objectName() == QStringLiteral("board-back")) break;
    visited.append(keyInColumn(focus));
  }
  return visited;
}

TEST_F(BoardPage, TabFollowsThePageFromTheTopBarThroughEachColumnToTheNewListsComposer) {
  open();
  QTest::keyClick(window(), Qt::Key_F, Qt::ControlModifier);
  waitForIdle();
  const QStringList top{"filter-button", "share-button", "archive-button", "", "filter-chip-due"};
  EXPECT_EQ(boardTabOrder(key(QStringLiteral("board-back"))),
            (top + QStringList{"l1/list-menu-button", "l1/card-tile-a", "l1/card-check", "l1/card-tile-b",
                               "l1/card-check", "l1/card-tile-c", "l1/card-check", "l1/add-card-button",
                               "l2/list-menu-button", "l2/card-tile-d", "l2/card-check", "l2/add-card-button",
                               "l3/list-menu-button", "l3/add-card-button", "add-list-button"}));

  // A card and a list that came later, and a list moved first: still the order on screen.
  serveBoard(boardReply({boardList("l1", 1), boardList("l2", 2), boardList("l3", 0.5)},
                        {boardCard("a", "l1", 1), boardCard("e", "l1", 1.5), boardCard("d", "l2", 1)}));
  detach(container.notifier(boardWorkspaceProvider(QStringLiteral("b1")))->silentRefresh());
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("card-tile-e")); });
  waitForIdle();
  EXPECT_EQ(boardTabOrder(key(QStringLiteral("board-back"))),
            (top + QStringList{"l3/list-menu-button", "l3/add-card-button", "l1/list-menu-button", "l1/card-tile-a",
                               "l1/card-check", "l1/card-tile-e", "l1/card-check", "l1/add-card-button",
                               "l2/list-menu-button", "l2/card-tile-d", "l2/card-check", "l2/add-card-button",
                               "add-list-button"}));
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Tiles whose card did not change are left alone by a new board, but not when the clock passed
// their due date or a label changed.
TEST_F(BoardPage, ANewBoardShowsWhatTheClockAndTheLabelsChangedOnTilesWhoseCardDidNot) {
  QDateTime now(QDate(2026, 3, 11), QTime(10, 0));
  container.overrideWith(clockProvider, [&now](Ref&) -> Clock { return [&now] { return now; }; });
  const std::string due = R"(,"due_date":")" +
                          QDateTime(QDate(2026, 3, 11), QTime(12, 0)).toUTC().toString(Qt::ISODate).toStdString() +
                          R"(")";
  const auto board = [&](const char* labelName) {
    return boardReply({boardList("l1", 1)},
                      {boardCard("a", "l1", 1, due), boardCard("b", "l1", 2), boardCard("c", "l1", 3)}, "owner",
                      std::string(R"([{"id":"g1","board_id":"b1","name":")") + labelName + R"(","color":"#e0643c"}])",
                      R"([{"card_id":"b","label_id":"g1"}])");
  };
  open(board("klus"));
  auto* a = key<CardTile>(QStringLiteral("card-tile-a"));
  auto* b = key<CardTile>(QStringLiteral("card-tile-b"));
  ASSERT_FALSE(a->shown().overdue);

  // Past noon, a change elsewhere on the board renders it again.
  now = QDateTime(QDate(2026, 3, 11), QTime(13, 0));
  container.notifier(boardWorkspaceProvider(QStringLiteral("b1")))->bumpChecklistCounts(QStringLiteral("c"), 2, 1);
  waitForIdle();
  EXPECT_TRUE(a->shown().overdue);
  EXPECT_EQ(key<CardTile>(QStringLiteral("card-tile-c"))->shown().checklistTotal, 2);

  serveBoard(board("verf"));
  detach(container.notifier(boardWorkspaceProvider(QStringLiteral("b1")))->silentRefresh());
  test::waitUntil([&] { return !b->shown().labels.isEmpty() && b->shown().labels[0].name == QStringLiteral("verf"); });
  EXPECT_EQ(key<CardTile>(QStringLiteral("card-tile-b")), b);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// A list far longer than the page: only the tiles near the view stand, and Tab takes every card
// in order, each in view as it gets the focus; Backtab from the composer goes to the last card.
TEST_F(BoardPage, TabTakesEveryCardOfALongListInOrderEachInViewAsItGetsTheFocus) {
  std::vector<std::string> cards;
  QStringList stops{"filter-button", "share-button", "archive-button", "l1/list-menu-button"};
  for (int i = 0; i < 400; ++i) {
    const std::string id = "c" + std::to_string(i);
    cards.push_back(boardCard(id, "l1", i));
    stops << QStringLiteral("l1/card-tile-") + QString::fromStdString(id) << QStringLiteral("l1/card-check");
  }
  stops << "l1/add-card-button"
        << "add-list-button";
  open(boardReply({boardList("l1", 1)}, cards), ThemeMode::light, {900, 400});
  const QStringList standing = tilesOf(QStringLiteral("l1"));
  EXPECT_LT(standing.size(), 40);
  EXPECT_EQ(standing.first(), QStringLiteral("c0"));

  auto* area = keyIn<QScrollArea>(QStringLiteral("list-column-l1"), QStringLiteral("list-cards"));
  const auto inView = [&](QWidget* widget) {
    const QRect shown(area->viewport()->mapToGlobal(QPoint()), area->viewport()->size());
    return shown.contains(QRect(widget->mapToGlobal(QPoint()), widget->size()));
  };
  key(QStringLiteral("board-back"))->setFocus(Qt::TabFocusReason);
  QStringList visited;
  for (int i = 0; i < stops.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    visited.append(keyInColumn(focus));
    if (area->isAncestorOf(focus)) EXPECT_TRUE(inView(focus)) << visited.last().toStdString() << " " << i;
  }
  EXPECT_EQ(visited, stops);

  keyIn(QStringLiteral("list-column-l1"), QStringLiteral("add-card-button"))->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("card-tile-c399"));
  EXPECT_TRUE(inView(QApplication::focusWidget()));
}

}  // namespace
}  // namespace quorvel
