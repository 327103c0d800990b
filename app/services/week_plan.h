#pragma once

#include <QDateTime>
#include <vector>

#include "app/models/availability.h"
#include "app/models/cal_event.h"
#include "app/models/upcoming_card.h"

// The automatic week plan: open cards with a near deadline spread over the seven days from today.
namespace quorvel {

struct WeekMove {
  UpcomingCard card;
  QDateTime day;  // local midnight of the chosen day
  int start = 0;
  int minutes = 0;
};

struct WeekProposal {
  std::vector<WeekMove> moves;  // by day, then start
  std::vector<UpcomingCard> unplaced;

  bool isEmpty() const { return moves.empty() && unplaced.empty(); }
};

// Open cards due before the eighth day without a plan still ahead of them, in planning order.
std::vector<UpcomingCard> weekCandidates(const std::vector<UpcomingCard>& cards, const QDateTime& now);

// `cards` tells what is planned on each day already.
WeekProposal planWeek(const Availability& availability, const std::vector<UpcomingCard>& candidates,
                      const std::vector<CalEvent>& events, const QDateTime& now,
                      const std::vector<UpcomingCard>& cards);

}  // namespace quorvel
