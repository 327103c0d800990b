/*
 * Proposes start times for cards in one day's free minutes, and moves a card's dates on to
 * tomorrow. The planner gathers the day's occupied intervals in one list sorted by start, ranks
 * the candidates, and gives each in turn the earliest slot that fits. A placed card joins the list
 * at once, so the next candidate plans around it; earlier choices are not revisited. The results
 * are proposals, and the cards passed in stay unchanged.
 */
#include "app/services/auto_plan.h"

#include <algorithm>

#include "app/services/date_utils.h"
#include "app/services/record_facts.h"

namespace quorvel {

int planFromMinute(const QDateTime& day, const AvailabilityWindow& window, const QDateTime& now) {
  if (day.date() != now.date()) return window.start;
  // At 09:07, minute 547, a window from 540 gives 555, while a window from 600 gives 600.
  return std::max(ceilToQuarter(wallMinute(now)), window.start);
}

// The list must be sorted by start, because the walk stops at the first interval that begins after
// the slot. With busy 540–580 and 600–660, a 30-minute search from 540 moves to 585, then to 660.
// There is no upper limit here, so the caller checks the slot's end.
int earliestFreeStart(const std::vector<MinuteInterval>& busyByStart, int from, int minutes) {
  int cursor = from;
  for (const auto& [start, end] : busyByStart) {
    if (start >= cursor + minutes) break;
    // An interval nested in an earlier, longer one must not pull the cursor back.
    if (end > cursor) cursor = ceilToQuarter(end);
  }
  return cursor;
}

void insertByStart(std::vector<MinuteInterval>& busyByStart, MinuteInterval interval) {
  const auto at = std::upper_bound(busyByStart.begin(), busyByStart.end(), interval,
                                   [](const auto& a, const auto& b) { return a.first < b.first; });
  busyByStart.insert(at, interval);
}

PlanProposal planIntoFreeTime(const QDateTime& day, std::optional<AvailabilityWindow> window,
                              const std::vector<UpcomingCard>& planned, const std::vector<UpcomingCard>& candidates,
                              const std::vector<MinuteInterval>& extraBusy, const QDateTime& now) {
  PlanProposal proposal;
  if (!window) {
    proposal.unplaced = candidates;
    return proposal;
  }
  const QDate date = day.date();
  const int from = planFromMinute(day, *window, now);
  const int limit = std::min(window->end, 1440);

  std::vector<MinuteInterval> busy;
  busy.reserve(planned.size() + extraBusy.size() + candidates.size());
  for (const UpcomingCard& card : planned) {
    const auto& startAt = startOf(card);
    // Without the date test, minuteOfDay would clamp a start on another date to 0 or 1440 and
    // block minutes that are free.
    if (isDone(card) || !startAt || localDate(*startAt) != date) continue;
    const int s = minuteOfDay(*startAt, day);
    busy.emplace_back(s, s + durationOf(card));
  }
  busy.insert(busy.end(), extraBusy.begin(), extraBusy.end());
  if (const auto skipped = skippedWallMinutes(date)) busy.push_back(*skipped);
  sortByStart(busy);

  struct Candidate {
    const UpcomingCard* card;
    std::optional<int> deadline;
    int energy;
  };
  std::vector<Candidate> order;
  order.reserve(candidates.size());
  for (const UpcomingCard& card : candidates) {
    std::optional<int> deadline;
    const auto& due = dueOf(card);
    // A due date on another day, or one without a clock time, gives no deadline and so no
    // priority.
    if (due && hasTimeOfDay(*due) && localDate(*due) == date) deadline = minuteOfDay(*due, day);
    order.push_back({&card, deadline, energyOf(card).value_or(2)});
  }
  // Stable, so the caller's order decides among equals.
  std::stable_sort(order.begin(), order.end(), [](const Candidate& a, const Candidate& b) {
    if (a.deadline && b.deadline && *a.deadline != *b.deadline) return *a.deadline < *b.deadline;
    if (a.deadline.has_value() != b.deadline.has_value()) return a.deadline.has_value();
    return a.energy > b.energy;
  });

  for (const Candidate& candidate : order) {
    const UpcomingCard& card = *candidate.card;
    const int d = durationOf(card);
    const int s = earliestFreeStart(busy, from, d);
    if (s + d > limit) {
      proposal.unplaced.push_back(card);
      // A shorter card further down the order may still fit.
      continue;
    }
    insertByStart(busy, {s, s + d});
    std::optional<int> was;
    const auto& startAt = startOf(card);
    if (startAt && localDate(*startAt) == date) was = minuteOfDay(*startAt, day);
    proposal.moves.push_back({card, was, s, d});
  }
  // Until here the moves stand in order of priority, not of time.
  std::stable_sort(proposal.moves.begin(), proposal.moves.end(),
                   [](const PlanMove& a, const PlanMove& b) { return a.start < b.start; });
  return proposal;
}

// A card with neither date gets tomorrow's midnight as due date, which hasTimeOfDay reads as a day
// without a time. Otherwise a date of today or earlier lands on tomorrow with its clock time kept,
// and a later one is left alone.
Postponement postponeToTomorrow(const QuorvelCard& card, const QDateTime& now) {
  const QDate today = now.date();
  const QDate tomorrow = today.addDays(1);
  if (!card.startAt() && !card.dueDate()) return {std::nullopt, localMidnight(tomorrow)};
  const auto moved = [&](const std::optional<QDateTime>& t) -> std::optional<QDateTime> {
    if (!t || localDate(*t) > today) return std::nullopt;
    return localDateTime(tomorrow, localMinute(*t));
  };
  return {moved(card.startAt()), moved(card.dueDate())};
}

}  // namespace quorvel
