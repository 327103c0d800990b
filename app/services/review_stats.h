#pragma once

#include <QDateTime>
#include <array>
#include <optional>
#include <vector>

#include "app/models/review_data.h"
#include "app/services/date_utils.h"

// What one week held, Monday first, from the server's review data.
namespace quorvel {

struct WeekReview {
  QDateTime week;  // local midnight of the Monday
  std::array<int, 7> doneByDay{};
  std::array<qint64, 7> focusSecondsByDay{};  // sums of many periods
  int plannedMinutes = 0;
  int plannedDoneMinutes = 0;
  QList<ReviewPostponed> postponed;

  int completedTotal() const;
  qint64 spentSeconds() const;
  bool isEmpty() const;
};

WeekReview buildWeekReview(const ReviewData& data, const QDateTime& monday);

// Index of the day with the most completions (above 0), the earliest among equals.
std::optional<int> bestDay(const WeekReview& review);

}  // namespace quorvel
