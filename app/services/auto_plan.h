#pragma once

#include <QDateTime>
#include <optional>
#include <vector>

#include "app/models/availability.h"
#include "app/models/quorvel_card.h"
#include "app/models/upcoming_card.h"
#include "app/services/minute_window.h"

// Automatic placement of cards in a day's free time, and moving a card on to tomorrow.
namespace quorvel {

struct PlanMove {
  UpcomingCard card;
  std::optional<int> from;  // the current start's minute when it lies on the same date
  int start = 0;
  int minutes = 0;
};

struct PlanProposal {
  std::vector<PlanMove> moves;  // by start
  std::vector<UpcomingCard> unplaced;
};

// None leaves the card's field as it is.
struct Postponement {
  std::optional<QDateTime> startAt;
  std::optional<QDateTime> dueDate;
};

// Proposes starts for `candidates` (in the caller's order of preference) inside `window`, around
// the open `planned` cards of the day and the `extraBusy` intervals, deadlines first.
PlanProposal planIntoFreeTime(const QDateTime& day, std::optional<AvailabilityWindow> window,
                              const std::vector<UpcomingCard>& planned, const std::vector<UpcomingCard>& candidates,
                              const std::vector<MinuteInterval>& extraBusy, const QDateTime& now);

Postponement postponeToTomorrow(const QuorvelCard& card, const QDateTime& now);

// The first minute from which the day plan searches: now rounded up to the quarter hour on
// today, never before the window's start.
int planFromMinute(const QDateTime& day, const AvailabilityWindow& window, const QDateTime& now);

// The day plan's search for the earliest start of `minutes` from `from`, over intervals sorted by
// start: each interval that overlaps the slot moves the slot to the interval's end rounded up to
// the quarter hour. Walking them in start order gives the slot that repeated passes in any order
// settle on, in one pass.
int earliestFreeStart(const std::vector<MinuteInterval>& busyByStart, int from, int minutes);

// Adds an interval to a list sorted by start.
void insertByStart(std::vector<MinuteInterval>& busyByStart, MinuteInterval interval);

}  // namespace quorvel
