/*
 * Drives the inbox page against the test server: which cards it lists, adding a line, completing,
 * snoozing and moving rows, and the periodic refresh. Changes show on the page before the server
 * replies, so many tests check the rows right after a click and again once the reply is in. What
 * the server would hold after a change must be served before that change is made, because a reload
 * follows and puts the served cards on screen. Refusals are tested the same way: the served inbox
 * is left as it was, and the page has to return to it.
 */
#include "app/screens/inbox/inbox_screen.h"
#include "app/screens/common/quick_add_preview.h"
#include "app/screens/inbox/swipe_sort_screen.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/inbox_provider.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/text/line_editor.h"
#include "app/widgets/text/text_field.h"
#include "tests/screens/inbox/inbox_fixture.h"
#include "tests/support/request_faults.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <chrono>

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// A local wall time as the server writes it: an instant in UTC.
std::string inboxTestInstant(QDate day, QTime time = QTime(0, 0)) {
  // The conversion starts from local time, so the tests hold in whatever time zone they run. At
  // one hour ahead of UTC, midnight on 13 March is written as 23:00 on 12 March.
  return QDateTime(day, time).toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// Opens the inbox screen and reads it back as a user sees it: the visible rows from top to bottom,
// and the labels inside one row.
class InboxPage : public test::InboxTest {
protected:
  void open(std::string reply) {
    serveInbox(std::move(reply));
    makeFrame();
    screen = new InboxScreen(*context);
    show(screen);
    // Waits for a load that worked, with or without cards. A failed load shows neither name, so
    // its test builds the page by itself.
    test::waitUntil([&] { return shows(QStringLiteral("inbox-list")) || shows(QStringLiteral("inbox-empty")); });
    waitForIdle();
  }
  // The rows as they stand now, replies still on their way included: a removal shows at once.
  QStringList rows() {
    settle();
    QList<QWidget*> shown;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
      if (w->objectName().startsWith(QStringLiteral("inbox-row-")) && w->isVisible()) shown.append(w);
    }
    // The order of child widgets says nothing about their place on screen, so the rows are sorted
    // by height. This is what makes comparing lists of ids a test of the order shown.
    std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    QStringList ids;
    // Cuts off the prefix: "inbox-row-a" becomes "a".
    for (QWidget* w : shown) ids.append(w->objectName().mid(QStringLiteral("inbox-row-").size()));
    return ids;
  }
  // Searches inside one row, because the rows share the same names for their labels.
  QLabel* in(const QString& row, const QString& name) {
    return test::byKey<QLabel>(key(QStringLiteral("inbox-row-") + row), name);
  }
  LineEditor* line() { return test::byKey<LineEditor>(key(QStringLiteral("inbox-field")), QString()); }

  // Null until a test opens the page.
  InboxScreen* screen = nullptr;
};

TEST_F(InboxPage, ShowsTheOpenCardsOfTheInboxListWithTheirDetailsAndCountsTheUndatedOnes) {
  const std::string start = inboxTestInstant(QDate(2026, 3, 12), QTime(14, 30));
  const std::string due = inboxTestInstant(QDate(2026, 3, 13));
  // Served out of order, with e at position 5 first, so the list has to sort by position itself.
  open(test::inboxBoard({
      test::inboxCard("e", 5),
      test::inboxCard("a", 1, R"(,"start_at":")" + start + R"(","due_date":")" + due + R"(")"),
      test::inboxCard("b", 2, R"(,"due_date":")" + due + R"(","duration_minutes":45)"),
      test::inboxCard("c", 3, R"(,"duration_minutes":90,"repeat_rule":{"unit":"day","every":2})"),
      test::inboxCard("d", 4, R"(,"completed":true)"),
      test::inboxCard("f", 6, "", "other"),
  }));
  // d is left out as completed and f because it belongs to the other list.
  EXPECT_EQ(rows(), (QStringList{"a", "b", "c", "e"}));
  struct Case {
    const char* row;
    const char* details;
  };
  // Card a has both a start and a due date and shows the start, with its time. Card b is due at
  // midnight and shows the date alone. For c, 90 minutes is written as 1,5 u. Card e has nothing
  // to tell.
  for (const Case& c : {Case{"a", "do 12 mrt. 14:30"}, Case{"b", "vr 13 mrt.  ·  45 min"},
                        Case{"c", "1,5 u  ·  Elke 2 dagen"}, Case{"e", ""}}) {
    SCOPED_TRACE(c.row);
    QLabel* details = in(QString::fromUtf8(c.row), QStringLiteral("inbox-details"));
    EXPECT_EQ(details->text(), QString::fromUtf8(c.details));
    // A label without text must be hidden and not just empty.
    EXPECT_EQ(details->isVisible(), !details->text().isEmpty());
  }
  EXPECT_EQ(in(QStringLiteral("a"), QStringLiteral("inbox-card-title"))->text(), QStringLiteral("Kaart a"));
  // c and e have neither a due date nor a start; the completed d never counts.
  auto* sort = key<QAbstractButton>(QStringLiteral("sort-start"));
  EXPECT_TRUE(sort->isVisible());
  EXPECT_EQ(sort->text(), QStringLiteral("Opruimen · 2"));

  click(sort);
  EXPECT_TRUE(frame->navigator().isTop(Route::of(key(QStringLiteral("sort-page")))));
}

TEST_F(InboxPage, AnInboxOfOnlyCompletedCardsIsEmptyAndTheSortButtonGoesWithTheLastUndatedCard) {
  // The completed a has no date either, yet the count below is 1: b alone is left to sort.
  open(test::inboxBoard({test::inboxCard("a", 1, R"(,"completed":true)"), test::inboxCard("b", 2)}));
  EXPECT_EQ(rows(), QStringList{"b"});
  EXPECT_EQ(key<QAbstractButton>(QStringLiteral("sort-start"))->text(), QStringLiteral("Opruimen · 1"));

  // The refresh brings b with a date: the button goes.
  serveInbox(
      test::inboxBoard({test::inboxCard("a", 1, R"(,"completed":true)"),
                        test::inboxCard("b", 2, R"(,"due_date":")" + inboxTestInstant(QDate(2026, 3, 12)) + R"(")")}));
  // Moves the timers by one refresh interval, after the new reply has been set, so that this
  // refresh is the one to fetch it.
  timers.advance(15s);
  test::waitUntil([&] { return !shows(QStringLiteral("sort-start")); });

  serveInbox(test::inboxBoard({test::inboxCard("a", 1, R"(,"completed":true)")}));
  timers.advance(15s);
  test::waitUntil([&] { return shows(QStringLiteral("inbox-empty")); });
  EXPECT_TRUE(rows().isEmpty());
}

// The page needs two replies, one naming the inbox and one with its board. Each is made to fail in
// turn, and both failures must look the same to the user.
TEST_F(InboxPage, ALoadThatFailsSaysSoInPlaceOfTheList) {
  for (const char* path : {"/api/inbox", "/api/boards/inbox/full"}) {
    SCOPED_TRACE(path);
    // Both providers are dropped at the start of a round, so that the second one loads again and
    // does not show what the first left behind.
    container.invalidate(inboxProvider);
    container.invalidate(boardWorkspaceProvider);
    answer("GET", "/api/inbox", test::kInboxInfo);
    serveInbox(test::inboxBoard({}));
    // Set after the two good replies, so that it overrides just the one under test. The good
    // replies also undo the failure of the round before.
    answer("GET", path, R"({"error":"kapot"})", 500);
    makeFrame();
    screen = new InboxScreen(*context);
    show(screen);
    test::waitUntil([&] { return shows(QStringLiteral("inbox-error")); });
    EXPECT_TRUE(key<QLabel>(QStringLiteral("inbox-error"))->text() == QStringLiteral("Kon de inbox niet laden."));
    EXPECT_FALSE(shows(QStringLiteral("sort-start")));
    // Takes the page away before the next round resets the providers it was built on.
    frame.reset();
  }
}

TEST_F(InboxPage, ALinePreviewsWhatItPlansAndEnterAddsItClearsTheFieldAndKeepsTheFocus) {
  open(test::inboxBoard({}));
  auto* preview = key<QuickAddPreview>(QStringLiteral("quick-add-preview"));
  line()->setFocus();
  // Plain words plan nothing, so the preview stays hidden until a word for a day follows.
  QTest::keyClicks(line(), QStringLiteral("tandarts"));
  EXPECT_FALSE(preview->isVisible());
  QTest::keyClicks(line(), QStringLiteral(" morgen"));
  EXPECT_TRUE(preview->isVisible());
  EXPECT_EQ(preview->quickAdd().title(), QStringLiteral("tandarts"));
  // The fixed clock stands on 11 March 2026, so "morgen" is 12 March, at midnight because no time
  // was typed.
  EXPECT_EQ(preview->quickAdd().date(), QDateTime(QDate(2026, 3, 12), QTime(0, 0)));

  once("POST", "/api/lists/inbox-list/cards",
       test::inboxCard("n", 1, R"(,"due_date":")" + inboxTestInstant(QDate(2026, 3, 12)) + R"(")"));
  QTest::keyClick(line(), Qt::Key_Return);
  // The field is empty directly after the key press, with the reply still to come, which is what
  // lets the second Enter find nothing to send.
  EXPECT_EQ(line()->text(), QString());
  // A second Enter on the empty field sends nothing.
  QTest::keyClick(line(), Qt::Key_Return);
  waitForWrites(1);
  test::waitUntil([&] { return rows() == QStringList{"n"}; });
  const auto body = nlohmann::json::parse(writes().front().body);
  // The word for the day is taken out of the title and ends up as the date.
  EXPECT_EQ(body["title"], "tandarts");
  EXPECT_EQ(writes().size(), 1u);
  EXPECT_TRUE(line()->hasFocus());
  EXPECT_FALSE(frame->messages().hasMessage());

  // Only spaces: nothing is sent and the field keeps them.
  QTest::keyClicks(line(), QStringLiteral("   "));
  click(key(QStringLiteral("inbox-add")));
  waitForIdle();
  EXPECT_EQ(line()->text(), QStringLiteral("   "));
  EXPECT_EQ(writes().size(), 1u);
}

// A card added at the bottom of a long inbox comes into view.
TEST_F(InboxPage, ALineAddedToALongInboxScrollsItsNewCardIntoView) {
  // Twenty rows are more than the page of 760 pixels can show at once.
  std::vector<std::string> cards;
  for (int i = 1; i <= 20; ++i) cards.push_back(test::inboxCard("c" + std::to_string(i), i));
  open(test::inboxBoard(cards));
  auto* list = key<QScrollArea>(QStringLiteral("inbox-list"));
  // Without something to scroll, the check at the end would pass whatever the page did.
  ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(list->verticalScrollBar()->value(), 0);

  // Position 21 puts the new card below the twenty others, out of view from the top.
  once("POST", "/api/lists/inbox-list/cards", test::inboxCard("n", 21));
  line()->setFocus();
  QTest::keyClicks(line(), QStringLiteral("Nieuwe kaart"));
  QTest::keyClick(line(), Qt::Key_Return);
  waitForWrites(1);
  waitForIdle();
  // Rows stand only near the view: out of view it would not exist.
  ASSERT_TRUE(has(QStringLiteral("inbox-row-n")));
  QWidget* row = key(QStringLiteral("inbox-row-n"));
  // Both rectangles are in global coordinates, as the row and the viewport are measured from
  // different parents. The whole row must lie inside, not just its edge.
  const QRect shown(list->viewport()->mapToGlobal(QPoint(0, 0)), list->viewport()->size());
  EXPECT_TRUE(shown.contains(QRect(row->mapToGlobal(QPoint(0, 0)), row->size())));
  EXPECT_TRUE(line()->hasFocus());
}

// A refused line comes back into the field, before a new one the user has typed meanwhile.
TEST_F(InboxPage, ARefusedLineComesBackBeforeANewOneBeingTyped) {
  open(test::inboxBoard({}));
  for (const bool typeMeanwhile : {false, true}) {
    SCOPED_TRACE(typeMeanwhile);
    // The second round must wait for its own request; with the first one still listed, the wait on
    // writes() would end at once.
    server.clearRequests();
    // The refusal is held until gate->release(), which leaves time to type on and to see the
    // button wait.
    const auto gate = once("POST", "/api/lists/inbox-list/cards", R"({"error":"kapot"})", 500, true);
    line()->setFocus();
    QTest::keyClicks(line(), QStringLiteral("kapper bellen"));
    QTest::keyClick(line(), Qt::Key_Return);
    EXPECT_EQ(line()->text(), QString());
    if (typeMeanwhile) QTest::keyClicks(line(), QStringLiteral("nieuw"));
    // The request has reached the server before the timers move, so the second measured below
    // belongs to a line that is really under way.
    test::waitUntil([&] { return !writes().empty(); });
    // After a second of waiting the add button shows that the line waits.
    timers.advance(std::chrono::milliseconds(999));
    EXPECT_FALSE(key<Button>(QStringLiteral("inbox-add"))->isBusy());
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(key<Button>(QStringLiteral("inbox-add"))->isBusy());
    gate->release();
    test::waitUntil([&] { return message() == QStringLiteral("Toevoegen is niet gelukt."); });
    waitForIdle();
    EXPECT_FALSE(key<Button>(QStringLiteral("inbox-add"))->isBusy());
    // The refused text goes in front, joined by one space to whatever was typed since; with
    // nothing typed no space is added.
    EXPECT_EQ(line()->text(), typeMeanwhile ? QStringLiteral("kapper bellen nieuw") : QStringLiteral("kapper bellen"));
    // The cursor ends up behind the text, so typing on continues the new line and not the returned
    // one.
    EXPECT_EQ(line()->cursorPosition(), line()->text().size());
    EXPECT_TRUE(rows().isEmpty());
    line()->setText(QString());
    // An old message left here would satisfy the next round's wait for the same text before its
    // own refusal arrived.
    frame->messages().clearMessages();
  }
}

// Puts request faults on top of the inbox page and runs once for each fault.
class InboxTypedText : public test::WithRequestFaults<InboxPage>,
                       public ::testing::WithParamInterface<test::RequestFault> {};

// Whatever way the server fails the line, it is back, and the inbox shows what the server holds.
TEST_P(InboxTypedText, ARefusedLineIsBackWhateverTheFault) {
  open(test::inboxBoard({}));
  line()->setFocus();
  QTest::keyClicks(line(), QStringLiteral("kapper bellen"));
  // Set after the page has loaded and before Enter, so the next matching request, the added line,
  // is the one that fails.
  failNext("POST /api/lists/inbox-list/cards", GetParam());
  QTest::keyClick(line(), Qt::Key_Return);
  // Typed while the line is still on its way, so the return has to combine both texts under each
  // fault.
  QTest::keyClicks(line(), QStringLiteral("nieuw"));
  outlast(GetParam());
  EXPECT_EQ(line()->text(), QStringLiteral("kapper bellen nieuw"));
  EXPECT_EQ(message(), QStringLiteral("Toevoegen is niet gelukt."));
  // The served inbox is still empty, so a row left over from the attempt would show here.
  EXPECT_TRUE(rows().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Faults, InboxTypedText, ::testing::ValuesIn(test::requestFaults()), test::requestFaultName);

class InboxLostAnswer : public test::WithRequestFaults<InboxPage>,
                        public ::testing::WithParamInterface<test::RequestFault> {};

// A line whose answer was lost after the server made its card is added: the card shows, the line is
// not given back, nothing says it failed, and nothing is sent twice.
TEST_P(InboxLostAnswer, ALineTheServerTookIsAddedThoughItsAnswerWasLost) {
  open(test::inboxBoard({}));
  line()->setFocus();
  QTest::keyClicks(line(), QStringLiteral("kapper bellen"));
  failNext("POST /api/lists/inbox-list/cards", GetParam());
  // Served after the page has opened empty and before Enter: the first load has no card, and a
  // later one finds a card with the title of the typed line. This stands for a server that did its
  // work although the answer got lost.
  serveInbox(test::inboxBoard(
      {R"({"id":"made","list_id":"inbox-list","title":"kapper bellen","position":0,"completed":false})"}));
  QTest::keyClick(line(), Qt::Key_Return);
  outlast(GetParam());
  EXPECT_EQ(line()->text(), QString());
  EXPECT_EQ(message(), QString());
  EXPECT_EQ(rows(), QStringList{"made"});
  // The page must learn the outcome by reading the inbox again, as sending the line a second time
  // would make a second card.
  EXPECT_EQ(writes().size(), 1u);
}

// Limited to two faults and not the full set used above, because this test expects the card to
// have been made.
INSTANTIATE_TEST_SUITE_P(Faults, InboxLostAnswer,
                         ::testing::Values(test::RequestFault{"reset", 201, true}, test::RequestFault{"stall", 0}),
                         test::requestFaultName);

TEST_F(InboxPage, CompletingARowRemovesItAndAFailureBringsItBackWithTheMessage) {
  open(test::inboxBoard({test::inboxCard("a", 1), test::inboxCard("b", 2)}));
  // Counted before the click, so the wait below recognizes a load that came after it.
  const std::size_t inboxLoads = fetches("/api/inbox");
  // What the server holds once it took the completion, for the reload that follows it.
  serveInbox(test::inboxBoard({test::inboxCard("a", 1, R"(,"completed":true)"), test::inboxCard("b", 2)}));
  click(test::byKey(key(QStringLiteral("inbox-row-a")), QStringLiteral("inbox-complete")));
  // The row is gone before the write has been waited for.
  EXPECT_EQ(rows(), QStringList{"b"});
  waitForWrites(1);
  EXPECT_EQ(writes()[0].method, "PATCH");
  EXPECT_EQ(writes()[0].path, "/api/cards/a");
  EXPECT_EQ(nlohmann::json::parse(writes()[0].body)["completed"], true);
  // A completion that worked loads the inbox information anew as well.
  test::waitUntil([&] { return fetches("/api/inbox") > inboxLoads; });
  EXPECT_FALSE(frame->messages().hasMessage());

  // Refused: the server's inbox (b still open) is on screen again.
  answer("PATCH", "/api/cards/b", R"({"error":"kapot"})", 500);
  click(test::byKey(key(QStringLiteral("inbox-row-b")), QStringLiteral("inbox-complete")));
  EXPECT_TRUE(rows().isEmpty());
  test::waitUntil([&] { return message() == QStringLiteral("Dat is niet gelukt."); });
  test::waitUntil([&] { return rows() == QStringList{"b"}; });
}

// The shown one of a key: rows of an earlier dialog step may linger hidden until deleted.
QWidget* inboxTestShown(QWidget* root, const QString& name) {
  for (QWidget* w : root->findChildren<QWidget*>(name)) {
    // Asks whether the widget would show with `root` on screen, so the state of the window itself
    // plays no part.
    if (w->isVisibleTo(root)) return w;
  }
  return nullptr;
}

TEST_F(InboxPage, ASnoozedRowGetsItsDayAndARefusedSnoozeShowsTheServersInboxAgain) {
  open(test::inboxBoard({test::inboxCard("a", 1), test::inboxCard("b", 2)}));
  // Opens the row's snooze choices and picks tomorrow. The wait is needed because the choice
  // appears after the click, and the null that inboxTestShown() gives until then must not be
  // clicked.
  const auto snooze = [&](const QString& row) {
    click(test::byKey(key(QStringLiteral("inbox-row-") + row), QStringLiteral("snooze-button")));
    test::waitUntil([&] { return inboxTestShown(frame.get(), QStringLiteral("snooze-tomorrow")) != nullptr; });
    click(inboxTestShown(frame.get(), QStringLiteral("snooze-tomorrow")));
  };
  snooze(QStringLiteral("a"));
  waitForWrites(1);
  EXPECT_EQ(writes()[0].path, "/api/cards/a");
  const auto due = nlohmann::json::parse(writes()[0].body)["dueDate"].get<std::string>();
  // The instant sent is turned back into local time, where it must be midnight at the start of 12
  // March.
  EXPECT_EQ(QDateTime::fromString(QString::fromStdString(due), Qt::ISODate).toLocalTime(),
            QDateTime(QDate(2026, 3, 12), QTime(0, 0)));
  // A snoozed card stays in the inbox; it just gains a date.
  EXPECT_EQ(in(QStringLiteral("a"), QStringLiteral("inbox-details"))->text(), QStringLiteral("do 12 mrt."));

  answer("PATCH", "/api/cards/b", R"({"error":"kapot"})", 500);
  snooze(QStringLiteral("b"));
  // The date shows before the server has refused it, and it disappears below once the served
  // inbox, where b has none, is loaded again.
  EXPECT_EQ(in(QStringLiteral("b"), QStringLiteral("inbox-details"))->text(), QStringLiteral("do 12 mrt."));
  test::waitUntil([&] { return message() == QStringLiteral("Dat is niet gelukt."); });
  test::waitUntil([&] { return in(QStringLiteral("b"), QStringLiteral("inbox-details"))->text().isEmpty(); });
}

TEST_F(InboxPage, AMovedRowLeavesWithItsMessageAndARefusedMoveComesBack) {
  // One board with one list, which gives the move dialog exactly one target at each of its two
  // steps.
  answer("GET", "/api/boards", R"([{"id":"w","name":"Werk","color":"#e0643c","position":1,"role":"owner"}])");
  answer("GET", "/api/boards/w/full",
         R"({"board":{"id":"w","name":"Werk","color":"#e0643c","position":1},"role":"owner","lists":[)"
         R"({"id":"doen","board_id":"w","name":"Doen","position":1,"archived":false}],"cards":[],"labels":[],)"
         R"("cardLabels":[],"checklistItems":[]})");
  open(test::inboxBoard({test::inboxCard("a", 1), test::inboxCard("b", 2)}));
  // Picks the board first and then the list. Each target is waited for, as the second step appears
  // after the first is chosen.
  const auto move = [&](const QString& row) {
    click(test::byKey(key(QStringLiteral("inbox-row-") + row), QStringLiteral("inbox-move")));
    for (const char* target : {"move-target-w", "move-target-doen"}) {
      test::waitUntil([&] { return inboxTestShown(frame.get(), QString::fromUtf8(target)) != nullptr; });
      click(inboxTestShown(frame.get(), QString::fromUtf8(target)));
    }
  };
  move(QStringLiteral("a"));
  waitForWrites(1);
  EXPECT_EQ(writes()[0].method, "POST");
  EXPECT_EQ(writes()[0].path, "/api/cards/a/move");
  EXPECT_EQ(nlohmann::json::parse(writes()[0].body)["listId"], "doen");
  test::waitUntil([&] { return message() == QStringLiteral("Verplaatst naar Werk · Doen"); });
  // Board and list are both named in the message, while the request needs only the id of the list.
  EXPECT_EQ(rows(), QStringList{"b"});

  // The server moved a; it refuses b. The failure waits its turn behind the message on screen.
  timers.advance(4s);
  // Leaves a out, since the load after b's refusal would otherwise bring a back too.
  serveInbox(test::inboxBoard({test::inboxCard("b", 2)}));
  answer("POST", "/api/cards/b/move", R"({"error":"kapot"})", 500);
  move(QStringLiteral("b"));
  test::waitUntil([&] { return message() == QStringLiteral("Verplaatsen is niet gelukt."); });
  test::waitUntil([&] { return rows() == QStringList{"b"}; });
}

// Names from the server are joined into the message on one line each, and one that turns the
// direction keeps it inside its own isolate.
TEST_F(InboxPage, TheMovedMessageIsolatesTheNamesOfTheBoardAndTheList) {
  struct Case {
    std::string card, board, boardName, list, listName;
    QString message;
  };
  // The Hebrew name is wrapped in U+2068 and U+2069, so its direction cannot reorder the text
  // around it; the Latin names get no marks. "Doen\\nnu" is an escaped line break in the JSON, so
  // the name arrives with a real one, which the message turns into a space.
  const Case cases[] = {
      {"a", "w", "Werk", "doen", "Doen", QStringLiteral("Verplaatst naar Werk · Doen")},
      {"b", "h", "\u05e2\u05d1\u05d5\u05d3\u05d4", "later", "Later",
       QStringLiteral("Verplaatst naar \u2068\u05e2\u05d1\u05d5\u05d3\u05d4\u2069 · Later")},
      {"c", "t", "Thuis", "nu", "Doen\\nnu", QStringLiteral("Verplaatst naar Thuis · Doen nu")},
  };
  std::string boards = "[";
  for (const Case& c : cases) {
    // A length above 1 means something already follows the opening bracket, so a comma is due.
    if (boards.size() > 1) boards += ",";
    boards +=
        R"({"id":")" + c.board + R"(","name":")" + c.boardName + R"(","color":"#e0643c","position":1,"role":"owner"})";
    answer("GET", "/api/boards/" + c.board + "/full",
           R"({"board":{"id":")" + c.board + R"(","name":")" + c.boardName +
               R"(","color":"#e0643c","position":1},"role":"owner","lists":[{"id":")" + c.list + R"(","board_id":")" +
               c.board + R"(","name":")" + c.listName +
               R"(","position":1,"archived":false}],"cards":[],"labels":[],"cardLabels":[],"checklistItems":[]})");
  }
  answer("GET", "/api/boards", boards + "]");
  open(test::inboxBoard({test::inboxCard("a", 1), test::inboxCard("b", 2), test::inboxCard("c", 3)}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    click(
        test::byKey(key(QStringLiteral("inbox-row-") + QString::fromStdString(c.card)), QStringLiteral("inbox-move")));
    // Board first and then list, the order in which the dialog asks.
    for (const std::string& target : {c.board, c.list}) {
      const QString name = QStringLiteral("move-target-") + QString::fromStdString(target);
      test::waitUntil([&] { return inboxTestShown(frame.get(), name) != nullptr; });
      click(inboxTestShown(frame.get(), name));
    }
    test::waitUntil([&] { return message() == c.message; });
  }
}

TEST_F(InboxPage, TheRefreshRunsEvery15SecondsOnlyWhileThePageIsCurrentAndNobodyTypes) {
  open(test::inboxBoard({test::inboxCard("a", 1), test::inboxCard("b", 2)}));
  // A baseline, as opening the page has already fetched the board.
  const std::size_t first = fetches("/api/boards/inbox/full");
  QWidget* rowA = key(QStringLiteral("inbox-row-a"));
  // Card b keeps its position and changes its title alone, so the refresh has one row to update
  // and one to leave as it is.
  serveInbox(test::inboxBoard({test::inboxCard("a", 1), R"({"id":"b","list_id":"inbox-list","title":"Nieuw",)"
                                                        R"("position":2.0,"completed":false})"}));
  timers.advance(15s);
  test::waitUntil([&] { return fetches("/api/boards/inbox/full") == first + 1; });
  test::waitUntil([&] { return in(QStringLiteral("b"), QStringLiteral("inbox-card-title"))->text() == "Nieuw"; });
  // The unchanged row is the same widget.
  EXPECT_EQ(key(QStringLiteral("inbox-row-a")), rowA);

  // Typing in the field holds the refresh back.
  line()->setFocus();
  QTest::keyClicks(line(), QStringLiteral("iets"));
  timers.advance(15s);
  waitForIdle();
  EXPECT_EQ(fetches("/api/boards/inbox/full"), first + 1);
  // Takes the focus away again, so that typing is no longer what holds the refresh back in the
  // part below.
  line()->clearFocus();

  // Covered by the swipe sort: no refresh of the inbox's own.
  click(key(QStringLiteral("sort-start")));
  frame->navigator().finishTransition();
  waitForIdle();
  // Counted once the sort page has settled, so a fetch made while opening it is not held against
  // the inbox.
  const std::size_t covered = fetches("/api/boards/inbox/full");
  // Two intervals go by, so a refresh that was merely put off by one would still be noticed.
  timers.advance(15s);
  timers.advance(15s);
  waitForIdle();
  EXPECT_EQ(fetches("/api/boards/inbox/full"), covered);
}

}  // namespace
}  // namespace quorvel
