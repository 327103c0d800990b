/*
 * Sums the server's review data into one week's figures. buildWeekReview places completions,
 * sessions and planned items by local date and drops those outside the seven days, while postponed
 * cards are taken over unfiltered. The other functions derive their answers from the finished
 * record.
 */
#include "app/services/review_stats.h"

#include <numeric>

namespace quorvel {

namespace {

// Calendar days from the Monday to the moment's local date, when that lies in the week.
std::optional<size_t> dayIndex(const QDateTime& moment, QDate monday) {
  // Counted from Monday the 3rd, a moment on Wednesday the 5th gives 2, and one on the 10th gives
  // 7 and falls outside.
  const int index = calendarDays(monday, localDate(moment));
  if (index < 0 || index > 6) return std::nullopt;
  return size_t(index);
}

}  // namespace

int WeekReview::completedTotal() const { return std::accumulate(doneByDay.begin(), doneByDay.end(), 0); }

qint64 WeekReview::spentSeconds() const {
  return std::accumulate(focusSecondsByDay.begin(), focusSecondsByDay.end(), qint64(0));
}

bool WeekReview::isEmpty() const {
  return completedTotal() == 0 && spentSeconds() == 0 && plannedMinutes == 0 && postponed.empty();
}

WeekReview buildWeekReview(const ReviewData& data, const QDateTime& monday) {
  const QDate first = monday.date();
  WeekReview review;
  review.week = monday;
  for (const ReviewDone& done : data.completed()) {
    if (const auto i = dayIndex(done.completedAt(), first)) review.doneByDay[*i] += 1;
  }
  for (const ReviewSession& session : data.sessions()) {
    // A session counts whole on the day it started, even when it runs past midnight.
    if (const auto i = dayIndex(session.startedAt(), first)) review.focusSecondsByDay[*i] += session.seconds();
  }
  for (const ReviewPlanned& planned : data.planned()) {
    if (!dayIndex(planned.startAt(), first)) continue;
    // A planned item without a duration counts as 30 minutes, in both the planned and the done
    // total.
    const int minutes = planned.durationMinutes().value_or(30);
    review.plannedMinutes += minutes;
    if (planned.completed()) review.plannedDoneMinutes += minutes;
  }
  review.postponed = data.postponed();
  return review;
}

std::optional<int> bestDay(const WeekReview& review) {
  std::optional<int> best;
  for (int i = 0; i < 7; ++i) {
    const int count = review.doneByDay[size_t(i)];
    if (count > 0 && (!best || count > review.doneByDay[size_t(*best)])) best = i;
  }
  return best;
}

}  // namespace quorvel
