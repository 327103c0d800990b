/*
 * Tests the week review page against a fake server: each test sets the JSON that the review
 * address answers with, opens the page, waits for a body or an error and reads the widgets by key.
 * An answer has to be in place before the open or the step that fetches it. The tests cover moving
 * between weeks, which tiles a week gets, empty and failed weeks, and the way into the recap
 * story. The last test needs no page and checks the timing of the entrance animations as plain
 * functions of elapsed time.
 */
#include "app/screens/review/review_screen.h"
#include "app/screens/review/recap_screen.h"
#include "app/screens/review/recap_slide_body.h"
#include "app/screens/review/review_tile_card.h"
#include "app/theme/app_palette.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/motion/rolling_number.h"
#include "app/widgets/text/elided_label.h"
#include "tests/screens/focus/focus_fixture.h"

namespace quorvel::test {
namespace {

// A week's reply, its completions and sessions at noon so every zone keeps their day.
std::string reviewReply(const std::vector<std::string>& completedDays, const std::string& planned = "[]",
                        const std::string& sessions = "[]", const std::string& postponed = "[]") {
  // Each day is a yyyy-MM-dd date and becomes one completed card; a repeated day gives two cards
  // on that day. The other three arguments are pasted in as they are, so they must be complete
  // JSON arrays.
  std::string completed;
  // The comma goes before each card but the first, so no days give a valid empty array.
  for (std::size_t i = 0; i < completedDays.size(); ++i)
    completed += std::string(i ? "," : "") + R"({"id":"d)" + std::to_string(i) + R"(","title":"Klaar )" +
                 std::to_string(i) + R"(","completed_at":")" + completedDays[i] +
                 R"(T12:00:00Z","duration_minutes":null,"board_name":"Thuis"})";
  return R"({"completed":[)" + completed + R"(],"planned":)" + planned + R"(,"sessions":)" + sessions +
         R"(,"postponed":)" + postponed + "}";
}

// The second card has no board_name, which covers the count line without a board.
const std::string kTwoPostponed =
    R"([{"id":"p1","title":"Belastingaangifte","postponed_count":4,"board_id":"b1","board_name":"Thuis","list_name":"Todo"},)"
    R"({"id":"p2","title":"Zolder","postponed_count":2,"board_id":"b2"}])";

class ReviewScreenTest : public FocusTest {
protected:
  // Returns without checking that the week has arrived; call waitForBody before reading its
  // contents.
  void open() {
    openFrame();
    openReview(*context);
    waitForIdle();
  }
  void step(const QString& button) {
    click(button);
    waitForIdle();
  }
  QString label() { return key<QLabel>(QStringLiteral("review-week"))->text(); }
  bool nextEnabled() { return key(QStringLiteral("review-next"))->isEnabled(); }
  // The "from" of every review fetch so far.
  std::vector<std::string> fetchedWeeks() const {
    // Keeps the order of the requests and any repeats, which is how a test can see that a week was
    // fetched twice. Requests to other paths are left out.
    std::vector<std::string> weeks;
    for (const auto& request : server.requests()) {
      if (request.path != "/api/review") continue;
      // Skips the five characters of "from=" and takes the ten after it, the length of a date.
      // Each review request must carry the parameter, since a failed find is not handled.
      const auto from = request.query.find("from=");
      weeks.push_back(request.query.substr(from + 5, 10));
    }
    return weeks;
  }
  // An error ends the wait as well, so this also serves tests of a failed load, and a test that
  // expected a body fails on its own checks instead of waiting on.
  void waitForBody() {
    waitUntil([&] { return shown(QStringLiteral("review-body")) || shown(QStringLiteral("review-error")); });
    waitForIdle();
  }
};

TEST_F(ReviewScreenTest, StepsBetweenWeeksAndFetchesEachAgain) {
  answer("GET", "/api/review", reviewReply({}));
  open();
  waitForBody();
  EXPECT_EQ(label(), QStringLiteral("Deze week"));
  // The current week is the last one that can be shown, so there is no next week to step to.
  EXPECT_FALSE(nextEnabled());

  step(QStringLiteral("review-previous"));
  waitForBody();
  // A week within one month names the month once; the week from 23 February to 1 March below needs
  // both.
  EXPECT_EQ(label(), QStringLiteral("2 – 8 mrt."));
  EXPECT_TRUE(nextEnabled());
  step(QStringLiteral("review-previous"));
  waitForBody();
  EXPECT_EQ(label(), QStringLiteral("23 feb. – 1 mrt."));

  // Two steps in a row, without waiting for the body of the week in between. That week is still
  // fetched, and counts among the five requests below.
  step(QStringLiteral("review-next"));
  step(QStringLiteral("review-next"));
  waitForBody();
  EXPECT_EQ(label(), QStringLiteral("Deze week"));
  EXPECT_FALSE(nextEnabled());
  waitUntil([&] { return fetchedWeeks().size() == 5; });
  // A week stepped away from is let go: coming back asks the server again.
  const auto weeks = fetchedWeeks();
  // The five requests are this week, one back, two back, one back and this week again, so first
  // equals last and index 1 equals index 3.
  EXPECT_EQ(weeks.front(), weeks.back());
  EXPECT_EQ(weeks[1], weeks[3]);
  EXPECT_NE(weeks[0], weeks[1]);
}

TEST_F(ReviewScreenTest, OneCompletedCardMakesTheBestDayTheOnlyTallBar) {
  answer("GET", "/api/review", reviewReply({"2026-03-11"}));
  open();
  waitForBody();
  // A single card takes the singular "taak"; other counts, zero included, take "taken".
  EXPECT_EQ(key<QLabel>(QStringLiteral("review-completed-label"))->text(), QStringLiteral("taak afgerond"));
  // Tiles without data are not created at all, so the test asks for the key and not for
  // visibility.
  EXPECT_FALSE(hasKey(frame.get(), QStringLiteral("review-planned")));
  EXPECT_FALSE(hasKey(frame.get(), QStringLiteral("review-focus")));
  EXPECT_FALSE(hasKey(frame.get(), QStringLiteral("postponed-p1")));
  for (int day = 0; day < 7; ++day) {
    QWidget* bar = key(QStringLiteral("review-bar-") + QString::number(day));
    // 11 March 2026 is a Wednesday, index 2 counted from Monday. It gets the full 63 pixels, and a
    // day without cards keeps a stub of 3.
    EXPECT_EQ(bar->height(), day == 2 ? 63 : 3) << day;
  }
  // The best day's bar is in the accent colour, the others in the line colour.
  const QImage chart = key(QStringLiteral("review-chart"))->grab().toImage();
  const auto colourAt = [&](int day) {
    QWidget* bar = key(QStringLiteral("review-bar-") + QString::number(day));
    // The image shows the chart alone, so the bar's centre has to be in the chart's coordinates
    // before the pixel is read.
    const QPoint centre = bar->mapTo(key(QStringLiteral("review-chart")), bar->rect().center());
    return chart.pixelColor(centre);
  };
  EXPECT_EQ(colourAt(2), AppPalette::light().accent);
  EXPECT_EQ(colourAt(0), AppPalette::light().line);
}

TEST_F(ReviewScreenTest, AWeekOfOnlyPostponedCardsIsNotEmpty) {
  answer("GET", "/api/review", reviewReply({}, "[]", "[]", kTwoPostponed));
  open();
  waitForBody();
  // Postponed cards alone are enough for a story, so the play button is there even with nothing
  // completed.
  EXPECT_TRUE(shown(QStringLiteral("recap-play")));
  EXPECT_EQ(key<RollingNumber>(QStringLiteral("review-completed-number"))->text(), QStringLiteral("0"));
  EXPECT_EQ(key<QLabel>(QStringLiteral("review-completed-label"))->text(), QStringLiteral("taken afgerond"));
  // The completed number stays and reads 0, but without completed cards there is no chart.
  EXPECT_FALSE(hasKey(frame.get(), QStringLiteral("review-chart")));
  EXPECT_EQ(key<QLabel>(QStringLiteral("postponed-p1-count"))->text(), QStringLiteral("4× uitgesteld · Thuis"));
  // Without a board name the separator goes too, leaving no loose dot at the end.
  EXPECT_EQ(key<QLabel>(QStringLiteral("postponed-p2-count"))->text(), QStringLiteral("2× uitgesteld"));
  // The rows stand in the server's order.
  EXPECT_LT(key(QStringLiteral("postponed-p1"))->y(), key(QStringLiteral("postponed-p2"))->y());
}

TEST_F(ReviewScreenTest, ThePageKeepsItsPlaceWhenItBeginsToScroll) {
  answer("GET", "/api/review", reviewReply({}, "[]", "[]", kTwoPostponed));
  open();
  waitForBody();
  QWidget* title = key(QStringLiteral("review-title"));
  // Measured in the frame, so a shift of any widget around the title shows as well. A scroll bar
  // that took its width from the page when it appeared could move the title sideways.
  const int x = title->mapTo(frame.get(), QPoint()).x();
  EXPECT_FALSE(key(QStringLiteral("review-scroll-bar"))->isVisible());
  // 300 pixels is too low for the page, which makes the scroll bar appear.
  frame->resize(900, 300);
  waitForIdle();
  EXPECT_TRUE(key(QStringLiteral("review-scroll-bar"))->isVisible());
  EXPECT_EQ(title->mapTo(frame.get(), QPoint()).x(), x);
}

TEST_F(ReviewScreenTest, APostponedCardsLongBoardNameIsCutOnItsLine) {
  answer("GET", "/api/review",
         reviewReply({}, "[]", "[]",
                     R"([{"id":"p1","title":"Zolder","postponed_count":2,"board_id":"b1","board_name":")" +
                         std::string(500, 'x') + R"("}])"));
  open();
  waitForBody();
  auto* count = key<ElidedLabel>(QStringLiteral("postponed-p1-count"));
  // 0x2026 is the ellipsis character. shownText gives the text as cut to the label's width, so
  // ending in it proves that the 500 letters did not fit and were shortened.
  EXPECT_TRUE(count->shownText().endsWith(QChar(0x2026))) << qPrintable(count->shownText());
}

TEST_F(ReviewScreenTest, PlannedAndFocusTimeAddTheirTiles) {
  answer("GET", "/api/review",
         reviewReply(
             {"2026-03-10", "2026-03-10"},
             R"([{"id":"c1","title":"A","start_at":"2026-03-10T09:00:00Z","duration_minutes":60,"completed":true},)"
             R"({"id":"c2","title":"B","start_at":"2026-03-12T09:00:00Z","duration_minutes":30,"completed":false}])",
             R"([{"card_id":"c1","title":"A","started_at":"2026-03-10T09:00:00Z","seconds":1530}])"));
  open();
  waitForBody();
  // Weighed by minutes and not by cards: 60 of the 90 planned minutes are done, which is 66.7 and
  // rounds to 67%. Counting cards would give 50%.
  EXPECT_EQ(key<RollingNumber>(QStringLiteral("review-planned-number"))->text(), QStringLiteral("67%"));
  EXPECT_EQ(key<QLabel>(QStringLiteral("review-planned-label"))->text(), QStringLiteral("van je planning gedaan"));
  // 1530 seconds is 25.5 minutes, rounded up to 26.
  EXPECT_EQ(key<RollingNumber>(QStringLiteral("review-focus-number"))->text(), QStringLiteral("26 min"));
  EXPECT_EQ(key<QLabel>(QStringLiteral("review-focus-label"))->text(), QStringLiteral("in focus"));
}

TEST_F(ReviewScreenTest, AnEmptyWeekSaysSo) {
  answer("GET", "/api/review", reviewReply({}));
  open();
  waitForBody();
  EXPECT_EQ(key<QLabel>(QStringLiteral("review-empty"))->text(), QStringLiteral("In deze week is nog niets te zien."));
  // An empty week has nothing to tell, so it offers no story.
  EXPECT_FALSE(hasKey(frame.get(), QStringLiteral("recap-play")));
}

TEST_F(ReviewScreenTest, AFailedWeekSaysSoAndTheWeekButtonsStillWork) {
  answer("GET", "/api/review", R"({"error":"down"})", 500);
  open();
  waitForBody();
  EXPECT_TRUE(shown(QStringLiteral("review-error")));
  EXPECT_EQ(key<QLabel>(QStringLiteral("review-error"))->text(), QStringLiteral("Kon het weekoverzicht niet laden."));

  // Replaces the failing answer before the step, because the step itself sends the request.
  answer("GET", "/api/review", reviewReply({"2026-03-04"}));
  step(QStringLiteral("review-previous"));
  waitUntil([&] { return shown(QStringLiteral("review-body")); });
  answer("GET", "/api/review", reviewReply({"2026-03-11"}));
  step(QStringLiteral("review-next"));
  // Waits for the bar as well as the body, since the body can be there before its bars have their
  // full height. 11 March is a Wednesday, hence bar 2.
  waitUntil(
      [&] { return shown(QStringLiteral("review-body")) && key(QStringLiteral("review-bar-2"))->height() == 63; });
  EXPECT_FALSE(shown(QStringLiteral("review-error")));
}

TEST_F(ReviewScreenTest, TheStoryPlaysTheShownWeek) {
  answer("GET", "/api/review", reviewReply({}, "[]", "[]", kTwoPostponed));
  open();
  waitForBody();
  click(QStringLiteral("recap-play"));
  waitForIdle();
  // The story is a page of its own in the same frame, so the fixture's key lookup finds it too.
  auto* recap = key<RecapScreen>(QStringLiteral("recap-screen"));
  ASSERT_TRUE(recap->isVisible());
  // Intro, the postponed cards, outro.
  EXPECT_EQ(recap->slides().size(), 3u);
  EXPECT_EQ(recap->slides()[1].kind, RecapKind::postponed);
}

TEST(ReviewEntrances, TilesWaitTheirTurnAndBarsGrowByDay) {
  struct Row {
    int position;
    double ms;
    double opacity;
    double offsetMin, offsetMax;  // of the tile's height
  };
  // Each position waits 90 ms longer, so position 2 is still untouched at 179 ms and its rows at
  // 340 and 560 ms match those of position 0 at 160 and 380. Halfway through the fade the offset
  // is only bounded: 0.01 to 0.09 means that at least half of the 0.18 has been covered, without
  // fixing the exact curve.
  const Row rows[] = {
      {0, 0, 0.0, 0.18, 0.18},   {0, 160, 0.5, 0.01, 0.09}, {0, 380, 1.0, 0.0, 0.0},
      {2, 179, 0.0, 0.18, 0.18}, {2, 340, 0.5, 0.01, 0.09}, {2, 560, 1.0, 0.0, 0.0},
  };
  for (const Row& row : rows) {
    const auto at = ReviewTileCard::entranceAt(row.position, row.ms);
    EXPECT_NEAR(at.opacity, row.opacity, 1e-9) << row.position << " " << row.ms;
    EXPECT_GE(at.offset, row.offsetMin - 1e-9) << row.position << " " << row.ms;
    EXPECT_LE(at.offset, row.offsetMax + 1e-9) << row.position << " " << row.ms;
  }
  // Monday's bar is grown after 500 ms, Sunday's only after 1040 ms.
  EXPECT_DOUBLE_EQ(RecapBars::growthAt(0, 500), 1.0);
  // Sunday's bar does not start late but grows more slowly: 520 is half of its 1040 ms. If it
  // waited 540 ms and then grew in 500, it would still be at 0 here.
  EXPECT_DOUBLE_EQ(RecapBars::growthAt(6, 520), 0.5);
  EXPECT_DOUBLE_EQ(RecapBars::growthAt(6, 1040), 1.0);
}

}  // namespace
}  // namespace quorvel::test
