#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "app/services/review_stats.h"
#include "platform/export.h"

// The weekly review's week navigation, its number tiles and its per-day chart, from one week.
namespace quorvel {

// "Deze week" for the week of now, else the Monday and Sunday ("3 – 9 mrt.").
QUORVEL_EXPORT QString reviewWeekLabel(const QDateTime& monday, const QDateTime& now);

// The Monday `weeks` weeks away, at local midnight, counted in calendar days.
QUORVEL_EXPORT QDateTime steppedWeek(const QDateTime& monday, int weeks);

// The next week exists only while the shown week lies before the week of now.
QUORVEL_EXPORT bool canStepToNextWeek(const QDateTime& monday, const QDateTime& now);

struct ReviewTile {
  QString key;
  int value = 0;
  QString suffix;
  QString label;
  QString note;
  int entryPosition = 0;  // the entrance waits this many times 90 ms
  bool operator==(const ReviewTile&) const = default;
};

// The number tiles of a week with content, in their order.
QUORVEL_EXPORT std::vector<ReviewTile> reviewTiles(const WeekReview& review);

enum class ReviewBarTone { best, other, none };

struct ReviewBar {
  int count = 0;
  double height = 3;  // px
  ReviewBarTone tone = ReviewBarTone::none;
  bool operator==(const ReviewBar&) const = default;
};

// Monday first; only the first day with the highest count is the best day.
QUORVEL_EXPORT std::array<ReviewBar, 7> reviewBars(const WeekReview& review);

// What the body of a week holds besides its tiles.
struct ReviewSections {
  bool empty = false;  // only the empty text
  bool chart = false;
  bool postponed = false;
  bool operator==(const ReviewSections&) const = default;
};
QUORVEL_EXPORT ReviewSections reviewSections(const WeekReview& review);

// A postponed card's second line: "3× uitgesteld · Werk".
QUORVEL_EXPORT QString postponedLine(const ReviewPostponed& card);

}  // namespace quorvel
