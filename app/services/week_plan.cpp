/*
 * Chooses the unfinished cards whose deadline is near and gives each one a start in the coming
 * seven days, today included. weekCandidates filters and orders the cards; planWeek takes them in
 * the order given, so a card early in the list claims free minutes before later ones see them.
 * Both work from the local date of `now`, so one moment should serve both calls.
 */
#include "app/services/week_plan.h"

#include <algorithm>
#include <array>
#include <optional>

#include "app/services/auto_plan.h"
#include "app/services/date_utils.h"
#include "app/services/day_layout.h"
#include "app/services/record_facts.h"

namespace quorvel {

std::vector<UpcomingCard> weekCandidates(const std::vector<UpcomingCard>& cards, const QDateTime& now) {
  // The limit is exclusive and there is no lower one: with today Monday the 1st, a card due on the
  // 7th at 23:59 stays, one due on the 8th at 00:00 drops out, and an overdue card stays.
  const qint64 limit = localInstantMsecs(now.date().addDays(7), 0);
  const qint64 nowMsecs = instantMsecs(now);
  struct Entry {
    const UpcomingCard* card;
    qint64 due;
    int priority;
  };
  std::vector<Entry> entries;
  for (const UpcomingCard& card : cards) {
    const auto& startAt = startOf(card);
    const auto& due = dueOf(card);
    // A start that has passed without the card being done makes it a candidate again.
    if (isDone(card) || (startAt && instantMsecs(*startAt) >= nowMsecs) || !due) continue;
    const qint64 dueMsecs = instantMsecs(*due);
    if (dueMsecs >= limit) continue;
    entries.push_back({&card, dueMsecs, priorityOf(card).value_or(0)});
  }
  // Cards equal in deadline, priority and title keep their input order, so the same input gives
  // the same plan.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.due != b.due) return a.due < b.due;
    if (a.priority != b.priority) return a.priority > b.priority;
    return titleOf(*a.card) < titleOf(*b.card);
  });
  std::vector<UpcomingCard> result;
  result.reserve(entries.size());
  for (const Entry& entry : entries) result.push_back(*entry.card);
  return result;
}

WeekProposal planWeek(const Availability& availability, const std::vector<UpcomingCard>& candidates,
                      const std::vector<CalEvent>& events, const QDateTime& now,
                      const std::vector<UpcomingCard>& cards) {
  // Each day's busy list is built once and grows with every placed card; the day plan for one
  // candidate against it gives what planIntoFreeTime with the day's planned list would.
  struct Day {
    QDateTime midnight;
    std::optional<AvailabilityWindow> window;
    int from = 0;
    int limit = 0;
    std::vector<MinuteInterval> busy;
  };
  const QDate today = now.date();
  const EventDays eventDays(events);
  std::array<Day, 7> days;
  for (int i = 0; i < 7; ++i) {
    Day& day = days[size_t(i)];
    day.midnight = localMidnight(today.addDays(i));
    day.window = availability.forDay(day.midnight);
    if (day.window) {
      day.from = planFromMinute(day.midnight, *day.window, now);
      // The cap at 1440 keeps a placed card from running past midnight.
      day.limit = std::min(day.window->end, 1440);
      day.busy = eventDays.busyIntervals(day.midnight);
      if (const auto skipped = skippedWallMinutes(day.midnight.date())) day.busy.push_back(*skipped);
    }
  }
  for (const UpcomingCard& card : cards) {
    const auto& startAt = startOf(card);
    if (isDone(card) || !startAt) continue;
    const int index = calendarDays(today, localDate(*startAt));
    if (index < 0 || index > 6 || !days[size_t(index)].window) continue;
    const int s = minuteOfDay(*startAt, days[size_t(index)].midnight);
    days[size_t(index)].busy.emplace_back(s, s + durationOf(card));
  }
  for (Day& day : days) {
    // The list must be in start order before the search for a gap; insertByStart then keeps it so.
    sortByStart(day.busy);
  }

  WeekProposal proposal;
  for (const UpcomingCard& card : candidates) {
    int last = 6;
    if (const auto& due = dueOf(card)) {
      const int dueIndex = calendarDays(today, localDate(*due));
      // A card due two days from now gets last = 2 and tries days 0, 1 and 2; an overdue one keeps
      // all seven days.
      if (dueIndex >= 0 && dueIndex <= 6) last = dueIndex;
    }
    const int d = durationOf(card);
    bool placed = false;
    for (int i = 0; i <= last && !placed; ++i) {
      Day& day = days[size_t(i)];
      if (!day.window) continue;
      const int s = earliestFreeStart(day.busy, day.from, d);
      // Ending exactly at the limit is allowed. With limit 1020 and d = 60, s = 960 fits, while s
      // = 990 would end at 1050 and sends the card to the next day.
      if (s + d > day.limit) continue;
      proposal.moves.push_back({card, day.midnight, s, d});
      // The placed copy starts at atMinute(day, s), read back as the day plan reads a start.
      const LocalWall copyStart = localWallAt(localInstantMsecs(day.midnight.date(), s));
      if (!isDone(card) && copyStart.date == day.midnight.date()) {
        insertByStart(day.busy, {copyStart.minute, copyStart.minute + d});
      }
      placed = true;
    }
    if (!placed) proposal.unplaced.push_back(card);
  }
  // Moves were added in candidate order, which can jump between days.
  std::stable_sort(proposal.moves.begin(), proposal.moves.end(), [](const WeekMove& a, const WeekMove& b) {
    const QDate da = a.day.date();
    const QDate db = b.day.date();
    return da != db ? da < db : a.start < b.start;
  });
  return proposal;
}

}  // namespace quorvel
