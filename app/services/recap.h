#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "app/services/review_stats.h"

// The week told as a short story of slides, and as a summary for the clipboard.
namespace quorvel {

enum class RecapKind { intro, done, bestDay, focus, planned, postponed, outro };

QString toString(RecapKind kind);  // "RecapKind.intro"

struct RecapSlide {
  RecapKind kind = RecapKind::intro;
  QString title;
  std::optional<int> value;
  QString unit;
  QString caption;
  std::optional<std::array<int, 7>> bars;
  std::optional<int> highlight;
  std::vector<QString> lines;
};

std::vector<RecapSlide> buildRecap(const WeekReview& review);

QString recapText(const WeekReview& review);

QString weekHeadline(const WeekReview& review);

// "3 – 9 mrt." or "27 jan. – 2 feb.".
QString weekRangeText(const QDateTime& monday);

// The full Dutch weekday name, lower case, of the date `index` days after the Monday.
QString dayName(const QDateTime& monday, int index);

}  // namespace quorvel
