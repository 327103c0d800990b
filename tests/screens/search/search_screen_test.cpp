/*
 * Drives the search page with real key presses and clicks, from the first hint to a board opened
 * from a hit. Typed text becomes the applied query 250 ms after the last key, while Enter, the
 * clear button and the filter chips apply it at once; a changed query that has something to search
 * for then sends a request. The tests check both ends of that path: the area shown on the page and
 * the raw queries the server recorded. Timers are moved by hand and replies are awaited, so
 * results do not depend on the speed of the machine.
 */
#include "tests/screens/search/search_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::ReplyGate;
using test::searchHitJson;

class SearchScreenTest : public test::SearchScreenFixture {};

TEST_F(SearchScreenTest, ThePageOpensOnceWithTheFocusedFieldAndTheHintAndSendsNothing) {
  open();
  EXPECT_TRUE(field()->hasFocus());
  EXPECT_EQ(area(), QStringLiteral("search-hint"));
  EXPECT_FALSE(key(QStringLiteral("search-clear"))->isVisibleTo(frame.get()));
  openSearch(*context);
  waitForIdle();
  // The two routes are the empty first page and one search page, so the second openSearch added
  // nothing.
  EXPECT_EQ(frame->navigator().routes().size(), 2);
  // A second is well past the 250 ms delay, so a search started by merely opening the page would
  // have been sent by now.
  timers.advance(1s);
  waitForIdle();
  EXPECT_TRUE(searches().empty());
}

TEST_F(SearchScreenTest, TypingAppliesOnly250msAfterTheLastKeystroke) {
  open();
  answer("q=rap", "[" + searchHitJson("1", "Rapport") + "]");
  type(QStringLiteral("ra"));
  // The first keys come at 0 ms and the last at 200 ms. A timer left from the first keys would
  // fire at 250 ms, inside the next step; the right moment is 450 ms.
  timers.advance(200ms);
  type(QStringLiteral("p"));
  // 249 ms after the last key: the first key's timer was cancelled and nothing is applied yet.
  timers.advance(249ms);
  EXPECT_TRUE(screen()->appliedQuery().text.isEmpty());
  EXPECT_EQ(area(), QStringLiteral("search-hint"));
  // The field already holds "rap", but the clear button follows the applied query and not the
  // typed text.
  EXPECT_FALSE(key(QStringLiteral("search-clear"))->isVisibleTo(frame.get()));
  timers.advance(1ms);
  EXPECT_EQ(screen()->appliedQuery().text, QStringLiteral("rap"));
  EXPECT_TRUE(key(QStringLiteral("search-clear"))->isVisibleTo(frame.get()));
  test::waitUntil([&] { return hitTitles() == QStringList{"Rapport"}; });
  // Exactly one request: the half-typed "ra" never reached the server.
  EXPECT_EQ(searches(), std::vector<std::string>{"q=rap"});
  EXPECT_EQ(timers.running(), 0);
}

TEST_F(SearchScreenTest, EnterAndTheClearButtonApplyAtOnceAndEqualQueriesShareOneRequest) {
  open();
  answer("q=tegels&label=klus", "[" + searchHitJson("1", "Tegels") + "]");
  type(QStringLiteral("#klus tegels"));
  QTest::keyClick(field(), Qt::Key_Return);
  EXPECT_EQ(screen()->appliedQuery().label, QStringLiteral("klus"));
  // Enter also cancels the delay that typing had started, otherwise the same text would be applied
  // a second time later.
  EXPECT_EQ(timers.running(), 0);
  test::waitUntil([&] { return hitTitles() == QStringList{"Tegels"}; });
  // The same query again, by Enter and by the debounce: no new request.
  type(QStringLiteral(" "));
  QTest::keyClick(field(), Qt::Key_Return);
  type(QStringLiteral("  "));
  timers.advance(250ms);
  waitForIdle();
  EXPECT_EQ(hitTitles(), QStringList{"Tegels"});
  EXPECT_EQ(searches(), std::vector<std::string>{"q=tegels&label=klus"});

  // Clearing goes back to the hint straight away, with no timer left and no request for an empty
  // query.
  QTest::mouseClick(key<QAbstractButton>(QStringLiteral("search-clear")), Qt::LeftButton);
  EXPECT_TRUE(field()->text().isEmpty());
  EXPECT_EQ(area(), QStringLiteral("search-hint"));
  EXPECT_FALSE(key(QStringLiteral("search-clear"))->isVisibleTo(frame.get()));
  EXPECT_EQ(timers.running(), 0);
  EXPECT_EQ(searches().size(), 1u);
}

TEST_F(SearchScreenTest, AFieldWithNothingToSearchForShowsTheHint) {
  open();
  // A bare # names no label and spaces are dropped, so these inputs parse to an empty query even
  // when Enter is pressed.
  for (const QString& text : {QStringLiteral("#"), QStringLiteral("   "), QStringLiteral("# #")}) {
    SCOPED_TRACE(text.toStdString());
    field()->clear();
    type(text);
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(area(), QStringLiteral("search-hint"));
  }
  const auto* hint = key(QStringLiteral("search-hint"));
  QStringList lines;
  for (auto* label : hint->findChildren<PlainLabel*>()) lines << label->text();
  EXPECT_EQ(lines, (QStringList{"Zoekt in al je borden, in titels, beschrijvingen en checklists.",
                                "Typ #urgent om alleen kaarten met het label \"urgent\" te zien."}));
  waitForIdle();
  EXPECT_TRUE(searches().empty());
}

TEST_F(SearchScreenTest, TheFilterChipsFlipAndApplyAtOnceWithTheFieldsText) {
  open();
  // From here on the name open means the chip and hides the fixture's open(), so the page has to
  // be opened before this line.
  auto* open = key<QAbstractButton>(QStringLiteral("search-filter-open"));
  auto* due = key<QAbstractButton>(QStringLiteral("search-filter-due"));
  QTest::mouseClick(open, Qt::LeftButton);
  EXPECT_TRUE(open->isChecked());
  EXPECT_FALSE(due->isChecked());
  // A filter alone is enough to search: with an empty field the request is just openOnly=true, and
  // the default empty list leads to the empty page.
  test::waitUntil([&] { return area() == QStringLiteral("search-empty"); });
  type(QStringLiteral("verf"));
  // The timers are not advanced after typing, so the click itself must pick up "verf" from the
  // field. This sends both filters; the next click removes openOnly and sends the third query.
  QTest::mouseClick(due, Qt::LeftButton);
  QTest::mouseClick(open, Qt::LeftButton);
  EXPECT_TRUE(due->isChecked());
  EXPECT_FALSE(open->isChecked());
  // A click leaves the focus in the field, so typing goes on there.
  EXPECT_TRUE(field()->hasFocus());
  test::waitUntil([&] { return searches().size() == 3; });
  // Two requests in flight: they may reach the server in either order.
  std::vector<std::string> sent = searches();
  // The first request was answered before the others began, so its place is fixed. Only the last
  // two are sorted.
  std::sort(sent.begin() + 1, sent.end());
  EXPECT_EQ(sent,
            (std::vector<std::string>{"openOnly=true", "q=verf&hasDue=true", "q=verf&hasDue=true&openOnly=true"}));
  EXPECT_EQ(screen()->appliedQuery(), parseSearchInput(QStringLiteral("verf"), true, false));
  EXPECT_EQ(key<PlainLabel>(QStringLiteral("search-empty"))->text(), QStringLiteral("Niets gevonden."));
}

TEST_F(SearchScreenTest, AHitShowsItsPlaceLabelsAndDueDateAndACompletedOneIsStruckThrough) {
  open();
  // The first hit has a due date and two labels, the second has neither but is completed, so each
  // row also shows that the other's extras do not leak into it.
  answer("q=k", "[" +
                    searchHitJson("1", "Keuken", R"(,"due_date":"2026-03-14T10:00:00Z")",
                                  R"([{"name":"klus","color":"#e0803c"},{"name":"wachten","color":"#8a8178"}])") +
                    "," + searchHitJson("2", "Kast", R"(,"completed":true)") + "]");
  type(QStringLiteral("k"));
  QTest::keyClick(field(), Qt::Key_Return);
  test::waitUntil([&] { return hits() == 2; });
  SearchHitList* rows = list();
  EXPECT_EQ(rows->place(0), QStringLiteral("Thuis • Doen"));
  EXPECT_EQ(rows->pillTexts(0), (QStringList{"klus", "wachten"}));
  EXPECT_EQ(rows->dueText(0), QStringLiteral("14 mrt"));
  EXPECT_FALSE(rows->struckThrough(0));
  EXPECT_TRUE(rows->pillTexts(1).isEmpty());
  EXPECT_TRUE(rows->dueText(1).isEmpty());
  EXPECT_TRUE(rows->struckThrough(1));
  // The pills take room of their own under the place line; the second row stands below the first.
  EXPECT_GT(rows->rowRect(0).height(), rows->rowRect(1).height());
  EXPECT_GT(rows->rowRect(1).top(), rows->rowRect(0).bottom());
}

// A hit that cannot be read is left out; the others show, and the page says how many were left
// out, until a search whose hits all read.
TEST_F(SearchScreenTest, UnreadableHitsAreLeftOutAndCounted) {
  open();
  // The second hit has only an id, and the third has a year of five digits in its due date. Both
  // are dropped, which gives one row and a count of 2.
  answer("q=k", "[" + searchHitJson("1", "Keuken") + R"(,{"id":"2"},)" +
                    searchHitJson("3", "Kast", R"(,"due_date":"10000-01-01T00:00:00Z")") + "]");
  type(QStringLiteral("k"));
  QTest::keyClick(field(), Qt::Key_Return);
  test::waitUntil([&] { return hits() == 1; });
  EXPECT_EQ(hitTitles(), QStringList{"Keuken"});
  EXPECT_TRUE(key(QStringLiteral("search-unreadable"))->isVisibleTo(frame.get()));
  EXPECT_EQ(key<PlainLabel>(QStringLiteral("search-unreadable"))->text(),
            QStringLiteral("2 kaarten konden niet worden gelezen."));

  // The field still holds "k", so typing "a" makes the query "ka". Its only hit can be read, and
  // the notice must go away.
  answer("q=ka", "[" + searchHitJson("3", "Kast") + "]");
  type(QStringLiteral("a"));
  QTest::keyClick(field(), Qt::Key_Return);
  test::waitUntil([&] { return hitTitles() == QStringList{"Kast"}; });
  EXPECT_FALSE(key(QStringLiteral("search-unreadable"))->isVisibleTo(frame.get()));
}

TEST_F(SearchScreenTest, WhileLoadingASpinnerOnFailureItsTextAndAnEarlierQueryIsNeverShown) {
  open();
  auto slow = hold("q=a", "[" + searchHitJson("1", "Oud") + "]");
  type(QStringLiteral("a"));
  QTest::keyClick(field(), Qt::Key_Return);
  EXPECT_EQ(area(), QStringLiteral("search-loading-page"));
  EXPECT_TRUE(key(QStringLiteral("search-loading"))->isVisibleTo(frame.get()));
  // The first request must have reached the server before the query changes, otherwise there would
  // be no old answer to arrive late.
  test::waitUntil([&] { return slow->reached(); });
  answer("q=ab", "[" + searchHitJson("2", "Nieuw") + "]");
  type(QStringLiteral("b"));
  QTest::keyClick(field(), Qt::Key_Return);
  test::waitUntil([&] { return hitTitles() == QStringList{"Nieuw"}; });
  slow->release();
  test::waitUntil([&] { return searches().size() == 2; });
  // Gives the released answer time to arrive. If it were still applied, "Oud" would replace
  // "Nieuw" in the check below.
  waitForIdle();
  EXPECT_EQ(hitTitles(), QStringList{"Nieuw"});

  answer("q=abc", R"({"error":"kapot"})", 500);
  type(QStringLiteral("c"));
  QTest::keyClick(field(), Qt::Key_Return);
  test::waitUntil([&] { return area() == QStringLiteral("search-error"); });
  // The page shows its own text for a failure, not the "kapot" from the server's reply.
  EXPECT_TRUE(key<PlainLabel>(QStringLiteral("search-error"))->text() == QStringLiteral("Zoeken is mislukt."));
}

TEST_F(SearchScreenTest, EscapeClosesThePageWhileTypingAndALaterSearchStartsEmpty) {
  open();
  type(QStringLiteral("verf"));
  ASSERT_TRUE(field()->hasFocus());
  QTest::keyClick(field(), Qt::Key_Escape);
  frame->navigator().finishTransition();
  EXPECT_EQ(frame->navigator().routes().size(), 1);
  // The closed page is deleted later through the event loop, so the deletions are run before
  // checking that it is gone.
  test::flushDeletes();
  EXPECT_FALSE(has(QStringLiteral("search-screen")));
  // Typing had started the 250 ms delay and no time has passed since, so closing the page must
  // have cancelled it.
  EXPECT_EQ(timers.running(), 0);
  open();
  EXPECT_TRUE(field()->text().isEmpty());
  EXPECT_EQ(area(), QStringLiteral("search-hint"));
}

TEST_F(SearchScreenTest, AHitOpensItsBoardWithTheCardAboveTheSearchPage) {
  open();
  answer("q=k", "[" + searchHitJson("7", "Keuken") + "]");
  type(QStringLiteral("k"));
  QTest::keyClick(field(), Qt::Key_Return);
  test::waitUntil([&] { return hits() == 1; });
  QTest::mouseClick(list(), Qt::LeftButton, {}, list()->rowRect(0).center());
  // The three routes are the empty first page, the search page and the board. The search page
  // stays underneath, which is why its text and hits are still there after going back.
  test::waitUntil([&] { return frame->navigator().routes().size() == 3; });
  frame->navigator().finishTransition();
  auto* board = test::byKey<BoardScreen>(frame->navigator().top(), QStringLiteral("board-screen"));
  EXPECT_EQ(board->boardId(), QStringLiteral("b7"));
  // Back on the search page, as it was.
  QTest::mouseClick(test::byKey<QAbstractButton>(board, QStringLiteral("board-back")), Qt::LeftButton);
  frame->navigator().finishTransition();
  EXPECT_EQ(field()->text(), QStringLiteral("k"));
  EXPECT_EQ(hitTitles(), QStringList{"Keuken"});
}

TEST_F(SearchScreenTest, TheKeyboardReachesTheHitsByTabAndOpensTheCurrentOneWithEnter) {
  open();
  answer("q=k", "[" + searchHitJson("1", "Keuken") + "," + searchHitJson("2", "Kast") + "]");
  type(QStringLiteral("k"));
  QTest::keyClick(field(), Qt::Key_Return);
  test::waitUntil([&] { return hits() == 2; });
  // The clear button, the two filters, then the list.
  for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), list());
  EXPECT_EQ(list()->current(), 0);
  QTest::keyClick(list(), Qt::Key_Down);
  // There are two rows, so this second Down has nowhere to go: the current row stays 1 and does
  // not wrap round to 0.
  QTest::keyClick(list(), Qt::Key_Down);
  EXPECT_EQ(list()->current(), 1);
  QTest::keyClick(list(), Qt::Key_Return);
  test::waitUntil([&] { return frame->navigator().routes().size() == 3; });
  EXPECT_EQ(test::byKey<BoardScreen>(frame->navigator().top(), QStringLiteral("board-screen"))->boardId(),
            QStringLiteral("b2"));
}

}  // namespace
}  // namespace quorvel
