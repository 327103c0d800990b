/*
 * Turns one week's review into plain values for the screen: a label, tiles, bar heights and which
 * sections appear. The functions keep no state and take now as an argument, and weeks are compared
 * by their Monday's calendar date, not by time of day.
 */
#include "app/screens/review/review_week.h"

#include <algorithm>
#include <cmath>

#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/services/outside_text.h"
#include "app/services/recap.h"

namespace quorvel {

QString reviewWeekLabel(const QDateTime& monday, const QDateTime& now) {
  if (monday.date() == weekStartOf(now).date()) return QStringLiteral("Deze week");
  return weekRangeText(monday);
}

// Counting in days, not hours, keeps midnight right across a clock change, when a week lasts 167
// or 169 hours.
QDateTime steppedWeek(const QDateTime& monday, int weeks) { return localMidnight(monday.date().addDays(7 * weeks)); }

bool canStepToNextWeek(const QDateTime& monday, const QDateTime& now) {
  return monday.date() < weekStartOf(now).date();
}

std::vector<ReviewTile> reviewTiles(const WeekReview& review) {
  std::vector<ReviewTile> tiles;
  const int total = review.completedTotal();
  tiles.push_back({QStringLiteral("review-completed"), total, QString(),
                   total == 1 ? QStringLiteral("taak afgerond") : QStringLiteral("taken afgerond"), QString(), 0});
  if (review.plannedMinutes > 0) {
    const int percent = int(std::lround(review.plannedDoneMinutes * 100.0 / review.plannedMinutes));
    tiles.push_back(
        {QStringLiteral("review-planned"), percent, QStringLiteral("%"), QStringLiteral("van je planning gedaan"),
         formatPlanned(review.plannedDoneMinutes) + QStringLiteral(" van ") + formatPlanned(review.plannedMinutes), 1});
  }
  // Entry positions are fixed per tile, so without the planned tile this one still waits 2 * 90 =
  // 180 ms.
  if (review.spentSeconds() > 0) {
    tiles.push_back({QStringLiteral("review-focus"), int(std::lround(review.spentSeconds() / 60.0)),
                     QStringLiteral(" min"), QStringLiteral("in focus"), QString(), 2});
  }
  return tiles;
}

std::array<ReviewBar, 7> reviewBars(const WeekReview& review) {
  const int max = *std::max_element(review.doneByDay.begin(), review.doneByDay.end());
  const std::optional<int> best = bestDay(review);
  std::array<ReviewBar, 7> bars;
  for (int i = 0; i < 7; ++i) {
    const int count = review.doneByDay[size_t(i)];
    ReviewBar& bar = bars[size_t(i)];
    bar.count = count;
    // The busiest day gets 63 px and an empty one the 3 px base: with a maximum of 4, a count of 2
    // gives 2 * 60 / 4 + 3 = 33. The check on max avoids dividing by zero in a week with nothing
    // done.
    bar.height = (max > 0 ? count * 60.0 / max : 0.0) + 3;
    // best may hold no day; it then equals no index, so no bar gets the best tone.
    bar.tone = best == i ? ReviewBarTone::best : count > 0 ? ReviewBarTone::other : ReviewBarTone::none;
  }
  return bars;
}

ReviewSections reviewSections(const WeekReview& review) {
  if (review.isEmpty()) return {true, false, false};
  return {false, review.completedTotal() > 0, !review.postponed.isEmpty()};
}

QString postponedLine(const ReviewPostponed& card) {
  QString line = QString::number(card.postponedCount()) + QStringLiteral("× uitgesteld");
  if (!card.boardName().isEmpty()) line += QStringLiteral(" · ") + isolatedName(card.boardName());
  return line;
}

}  // namespace quorvel
