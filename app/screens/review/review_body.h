#pragma once

#include "app/services/review_stats.h"
#include "platform/export.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace quorvel {

// What the weekly review shows for one week: the empty text, or the recap button, the number
// tiles, the per-day chart and the postponed cards.
class QUORVEL_EXPORT ReviewBody final : public QWidget {
  Q_OBJECT
public:
  struct Actions {
    std::function<void()> playRecap;
    // A postponed card's row, with the row as the sheet's origin.
    std::function<void(QWidget* row, const ReviewPostponed& card)> openCard;
  };

  ReviewBody(const WeekReview& review, Actions actions, QWidget* parent = nullptr);

  const WeekReview& review() const { return _review; }

private:
  void buildChart(QLayout* column);
  void buildPostponed(QLayout* column);

  WeekReview _review;
  Actions _actions;
};

// Whether two weeks show the same, so a reload that changed nothing keeps the body on screen.
QUORVEL_EXPORT bool sameWeekReview(const WeekReview& a, const WeekReview& b);

}  // namespace quorvel
