/*
 * Seeds the demo account on the peer, signs a device in to it, and builds reviews from what that
 * device fetches for weeks counted from the test clock's current one.
 */
#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/services/review_stats.h"
#include "tests/e2e/peer_fixture.h"

namespace quorvel::test {
namespace {

class ReviewDemoTest : public PeerTest {};

// What the weekly review of the demo account shows, through the real client.
TEST_F(ReviewDemoTest, TheDemoHasTwoFullWeeksAndAnEmptyOneFurtherBack) {
  const peer::DemoAccount demo = peer->seedDemo();
  Device device;
  device.signIn(QString::fromStdString(demo.email), QString::fromStdString(demo.password), url());
  const QDateTime thisWeek = weekStartOf(QDateTime::fromMSecsSinceEpoch(now.load()));
  const auto reviewOf = [&](int weeks) {
    // Steps by calendar date, not by seconds, so a clock change in between cannot shift the
    // midnight; -1 gives the date seven days earlier.
    const QDateTime monday = localMidnight(thisWeek.date().addDays(7 * weeks));
    const auto [from, to] = weekRange(monday);
    return buildWeekReview(await(device.repository().fetchReview(from, to)), monday);
  };

  for (int weeks : {0, -1}) {
    const WeekReview review = reviewOf(weeks);
    // Counts days, not cards: {3, 0, 1, 0, 0, 0, 0} gives 2, while four cards done on one day give
    // 1 and fail.
    const int days = int(std::count_if(review.doneByDay.begin(), review.doneByDay.end(), [](int n) { return n > 0; }));
    EXPECT_GE(days, 2) << weeks;
    EXPECT_GT(review.spentSeconds(), 0) << weeks;
    EXPECT_GT(review.plannedMinutes, 0) << weeks;
    EXPECT_GT(review.plannedDoneMinutes, 0) << weeks;
    // Strictly less, so each week must also hold planned time that was not done.
    EXPECT_LT(review.plannedDoneMinutes, review.plannedMinutes) << weeks;
    EXPECT_FALSE(review.postponed.isEmpty()) << weeks;
  }
  // Nothing had been put off yet three weeks ago either.
  EXPECT_TRUE(reviewOf(-3).isEmpty());
}

}  // namespace
}  // namespace quorvel::test
