#pragma once

#include <QDateTime>
#include <algorithm>
#include <optional>
#include <vector>

#include "app/models/availability.h"
#include "app/models/cal_event.h"
#include "app/models/upcoming_card.h"
#include "app/services/date_utils.h"
#include "app/services/minute_window.h"

// One day's cards and calendar events as a timeline layout and an agenda, in local time.
namespace quorvel {

// Blocks and events refer to the records laid out, which must outlive them.
struct PlacedBlock {
  const UpcomingCard* card = nullptr;
  int start = 0;
  int end = 0;
  int column = 0;
  int columns = 1;
};

struct PlacedEvent {
  const CalEvent* event = nullptr;
  int start = 0;
  int end = 0;
  int column = 0;
  int columns = 1;
};

struct DayLayout {
  std::vector<PlacedBlock> blocks;
  std::vector<PlacedEvent> events;
};

struct DayAgenda {
  std::vector<UpcomingCard> scheduled;
  std::vector<UpcomingCard> dueTimed;
  std::vector<UpcomingCard> due;
  int dueCount = 0;
  int openCount = 0;
  int plannedMinutes = 0;
};

// The events of many days at once (the month grid asks 42): each event's local dates and clock
// times are read once, and every day's answer is the same as the functions below give.
class EventDays {
public:
  explicit EventDays(const std::vector<CalEvent>& events);
  EventDays(std::vector<CalEvent>&&) = delete;  // it refers to the events, so they must outlive it

  std::vector<const CalEvent*> timedOn(const QDateTime& day) const;
  std::vector<const CalEvent*> allDayOn(const QDateTime& day) const;
  std::vector<MinuteInterval> busyIntervals(const QDateTime& day) const;

  // Each timed event of the day with its start and end minute of the day, in input order.
  template <typename Visit>
  void forTimedOn(const QDateTime& day, Visit visit) const;

private:
  struct Entry {
    qint64 startMsecs;  // instants: whether the event lies on a day
    qint64 endMsecs;
    qint64 startDay;  // Julian day: the local date, an all-day event's own date
    qint64 endDay;
    int startMinute;  // local wall minute on the start date
    int endMinute;
    bool allDay;
  };

  const std::vector<CalEvent>& _events;
  std::vector<Entry> _entries;
  std::vector<size_t> _timedByStart;  // the timed entries by start instant
  qint64 _longest = 0;                // the longest timed event, so a day's search can start there
};

// Events that are not all-day and overlap the day, in input order.
std::vector<CalEvent> timedOn(const std::vector<CalEvent>& events, const QDateTime& day);

// All-day events whose dates cover the day (the end date is exclusive), in input order.
std::vector<CalEvent> allDayOn(const std::vector<CalEvent>& events, const QDateTime& day);

// The day's timed events as minutes, sorted and merged where they overlap or touch.
std::vector<MinuteInterval> busyIntervals(const std::vector<CalEvent>& events, const QDateTime& day);

// Cards with a start on the day and the day's timed events side by side where they overlap.
DayLayout layoutDay(const std::vector<UpcomingCard>& cards, const std::vector<CalEvent>& events, const QDateTime& day);
// The same with the events of many days read once (the week's columns).
DayLayout layoutDay(const std::vector<UpcomingCard>& cards, const EventDays& events, const QDateTime& day);
// The layout refers to its cards and events.
DayLayout layoutDay(std::vector<UpcomingCard>&&, const std::vector<CalEvent>&, const QDateTime&) = delete;
DayLayout layoutDay(const std::vector<UpcomingCard>&, std::vector<CalEvent>&&, const QDateTime&) = delete;
DayLayout layoutDay(std::vector<UpcomingCard>&&, const EventDays&, const QDateTime&) = delete;

DayAgenda splitAgenda(const std::vector<UpcomingCard>& cards, const QDateTime& day, const QDateTime& now);

// First start on the 15-minute grid where a card of `minutes` fits, or none.
std::optional<int> firstFreeMinute(const std::vector<PlacedBlock>& blocks, const QDateTime& day, int minutes,
                                   const std::vector<MinuteInterval>& extraBusy, const QDateTime& now,
                                   std::optional<AvailabilityWindow> window);

template <typename Visit>
void EventDays::forTimedOn(const QDateTime& day, Visit visit) const {
  // Instants decide, so a day whose clock changes at midnight gets what its hours hold; minutes
  // outside the day are 0 before it and 1440 after it.
  const QDate date = day.date();
  const qint64 julian = date.toJulianDay();
  const auto [dayStart, dayEnd] = dayBoundsMsecs(date);
  // Only events that start less than the longest event before the day can reach into it; the
  // hits are visited in input order.
  const auto from = std::lower_bound(_timedByStart.begin(), _timedByStart.end(), dayStart - _longest,
                                     [&](size_t i, qint64 at) { return _entries[i].startMsecs < at; });
  std::vector<size_t> hits;
  for (auto it = from; it != _timedByStart.end() && _entries[*it].startMsecs < dayEnd; ++it) {
    if (_entries[*it].endMsecs > dayStart) hits.push_back(*it);
  }
  std::sort(hits.begin(), hits.end());
  for (const size_t i : hits) {
    const Entry& e = _entries[i];
    const int start = e.startDay < julian ? 0 : e.startDay > julian ? 1440 : e.startMinute;
    const int end = e.endDay < julian ? 0 : e.endDay > julian ? 1440 : e.endMinute;
    visit(_events[i], start, end);
  }
}

}  // namespace quorvel
