/*
 * Weighs one day's open work against the minutes its task window still offers. Both public entry
 * points run the same template, which first sums the cards' durations and then subtracts busy time
 * from the window. The DayLoad methods derive their figures from those sums, so nothing needs
 * updating when a sum changes.
 */
#include "app/services/capacity.h"

#include <algorithm>

#include "app/services/date_utils.h"
#include "app/services/record_facts.h"

namespace quorvel {

int DayLoad::overBy() const {
  if (noWindow || dayOver) return 0;
  // With 300 minutes of work and 240 available the day is 60 over.
  return boundTo(work() - availableMinutes, 0, work());
}

int DayLoad::free() const {
  if (noWindow || dayOver) return 0;
  return boundTo(availableMinutes - work(), 0, availableMinutes);
}

double DayLoad::ratio() const {
  if (work() == 0) return 0.0;
  // A fixed ratio avoids dividing by zero and puts a day that has work but no time left at level
  // 2.
  if (noWindow || dayOver || availableMinutes == 0) return 0.6;
  return double(work()) / availableMinutes;
}

int DayLoad::level() const {
  const double r = ratio();
  if (r == 0.0) return 0;
  if (r <= 0.5) return 1;
  if (r <= 0.85) return 2;
  if (r <= 1.0) return 3;
  return 4;
}

namespace {

// The two overloads let the template read cards held by value or by pointer.
const UpcomingCard& cardAt(const UpcomingCard& card) { return card; }
const UpcomingCard& cardAt(const UpcomingCard* card) { return *card; }

template <typename Cards>
DayLoad computeLoad(const Cards& cards, const QDateTime& day, const Availability& availability,
                    const std::vector<MinuteInterval>& busy, const QDateTime& now) {
  const auto [start, end] = dayBoundsMsecs(day.date());
  const bool today = day.date() == now.date();

  DayLoad load;
  for (const auto& entry : cards) {
    const UpcomingCard& card = cardAt(entry);
    if (isDone(card)) continue;
    const auto& startAt = startOf(card);
    if (startAt) {
      const qint64 at = instantMsecs(*startAt);
      // A start before this day falls through, so such a card can still count by its due date.
      if (at >= start) {
        if (at < end) load.plannedMinutes += durationOf(card);
        continue;  // planned on a later day counts nowhere
      }
    }
    const auto& due = dueOf(card);
    if (!due) continue;
    const qint64 at = instantMsecs(*due);
    // Overdue work weighs on today alone, not on other days.
    if ((at >= start && at < end) || (today && at < start)) load.dueMinutes += durationOf(card);
  }

  const auto tasks = availability.forDay(day);
  if (!tasks) {
    load.noWindow = true;
    return load;
  }
  const int ws = tasks->start;
  const int we = tasks->end;
  int from = ws;
  if (today) {
    const int n = wallMinute(now);
    from = std::max(ws, n);
    load.dayOver = n >= we;
  }
  // Once now is past the window's end the difference is negative and becomes 0.
  const int span = boundTo(we - from, 0, we - ws);
  int taken = 0;
  // The intervals must not overlap each other, or shared minutes would be subtracted twice.
  for (const auto& [s, e] : busy) {
    const int part = std::min(e, we) - std::max(s, from);
    if (part >= 1) taken += part;
  }
  load.availableMinutes = span - boundTo(taken, 0, span);
  return load;
}

}  // namespace

DayLoad loadForDay(const std::vector<UpcomingCard>& cards, const QDateTime& day, const Availability& availability,
                   const std::vector<MinuteInterval>& busy, const QDateTime& now) {
  return computeLoad(cards, day, availability, busy, now);
}

DayLoad loadForGroupedDay(const std::vector<const UpcomingCard*>& cards, const QDateTime& day,
                          const Availability& availability, const std::vector<MinuteInterval>& busy,
                          const QDateTime& now) {
  return computeLoad(cards, day, availability, busy, now);
}

}  // namespace quorvel
