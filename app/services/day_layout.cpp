#include "app/services/day_layout.h"

#include <QSet>
#include <algorithm>

#include "app/services/record_facts.h"

namespace quorvel {

namespace {

// The cards in ascending order of a timestamp each of them has, equal ones in input order.
template <typename Key>
void sortByInstant(std::vector<UpcomingCard>& cards, Key key) {
  std::vector<std::pair<qint64, size_t>> order;
  order.reserve(cards.size());
  for (size_t i = 0; i < cards.size(); ++i) order.emplace_back(key(cards[i]).toMSecsSinceEpoch(), i);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<UpcomingCard> sorted;
  sorted.reserve(cards.size());
  for (const auto& entry : order) sorted.push_back(std::move(cards[entry.second]));
  cards = std::move(sorted);
}

}  // namespace

EventDays::EventDays(const std::vector<CalEvent>& events) : _events(events) {
  // Events are held in local time, so they are placed against the day by wall clock (local_time.h).
  _entries.reserve(events.size());
  for (const CalEvent& e : events) {
    if (isAllDay(e)) {
      _entries.push_back({startOf(e).date().toJulianDay(), endOf(e).date().toJulianDay(), 0, 0, false, true});
      continue;
    }
    const QDateTime start = toLocal(startOf(e));
    const QDateTime end = toLocal(endOf(e));
    _entries.push_back({start.date().toJulianDay(), end.date().toJulianDay(), wallMinute(start), wallMinute(end),
                        end.time().msecsSinceStartOfDay() == 0, false});
  }
}

std::vector<CalEvent> EventDays::timedOn(const QDateTime& day) const {
  std::vector<CalEvent> result;
  forTimedOn(day, [&](const CalEvent& e, int, int) { result.push_back(e); });
  return result;
}

std::vector<CalEvent> EventDays::allDayOn(const QDateTime& day) const {
  const qint64 date = day.date().toJulianDay();
  std::vector<CalEvent> result;
  for (size_t i = 0; i < _entries.size(); ++i) {
    const Entry& e = _entries[i];
    if (e.allDay && e.startDay <= date && date < e.endDay) result.push_back(_events[i]);
  }
  return result;
}

std::vector<MinuteInterval> EventDays::busyIntervals(const QDateTime& day) const {
  std::vector<MinuteInterval> pairs;
  forTimedOn(day, [&](const CalEvent&, int start, int end) {
    if (start < end) pairs.emplace_back(start, end);
  });
  sortByStart(pairs);
  std::vector<MinuteInterval> merged;
  for (const auto& pair : pairs) {
    if (!merged.empty() && pair.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, pair.second);
    } else {
      merged.push_back(pair);
    }
  }
  return merged;
}

std::vector<CalEvent> timedOn(const std::vector<CalEvent>& events, const QDateTime& day) {
  return EventDays(events).timedOn(day);
}

std::vector<CalEvent> allDayOn(const std::vector<CalEvent>& events, const QDateTime& day) {
  return EventDays(events).allDayOn(day);
}

std::vector<MinuteInterval> busyIntervals(const std::vector<CalEvent>& events, const QDateTime& day) {
  return EventDays(events).busyIntervals(day);
}

DayLayout layoutDay(const std::vector<UpcomingCard>& cards, const std::vector<CalEvent>& events,
                    const QDateTime& day) {
  struct Item {
    int start;
    int end;
    const UpcomingCard* card;
    const CalEvent* event;
  };
  std::vector<Item> items;
  items.reserve(cards.size());
  for (const UpcomingCard& card : cards) {
    const auto& startAt = startOf(card);
    if (!startAt) continue;
    const int start = minuteOfDay(*startAt, day);
    const int end = std::min(std::max(start + durationOf(card), start + 1), 1440);
    items.push_back({start, end, &card, nullptr});
  }
  EventDays(events).forTimedOn(day, [&](const CalEvent& e, int start, int end) {
    if (end <= start) end = std::min(start + 15, 1440);
    items.push_back({start, end, nullptr, &e});
  });
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.start != b.start ? a.start < b.start : a.end > b.end;
  });

  DayLayout layout;
  std::vector<std::pair<const Item*, int>> group;  // item and its column
  int groupEnd = -1;
  std::vector<int> columnEnds;
  const auto closeGroup = [&] {
    int highest = -1;
    for (const auto& member : group) highest = std::max(highest, member.second);
    for (const auto& [item, column] : group) {
      if (item->card) {
        layout.blocks.push_back({*item->card, item->start, item->end, column, highest + 1});
      } else {
        layout.events.push_back({*item->event, item->start, item->end, column, highest + 1});
      }
    }
    group.clear();
    groupEnd = -1;
  };
  for (const Item& item : items) {
    if (!group.empty() && item.start >= groupEnd) {
      closeGroup();
      columnEnds.clear();
    }
    const auto free = std::find_if(columnEnds.begin(), columnEnds.end(), [&](int end) { return end <= item.start; });
    int column;
    if (free != columnEnds.end()) {
      column = int(free - columnEnds.begin());
      *free = item.end;
    } else {
      column = int(columnEnds.size());
      columnEnds.push_back(item.end);
    }
    group.emplace_back(&item, column);
    groupEnd = std::max(groupEnd, item.end);
  }
  closeGroup();
  return layout;
}

DayAgenda splitAgenda(const std::vector<UpcomingCard>& cards, const QDateTime& day, const QDateTime& now) {
  const auto window = dayWindow(day);
  // Card timestamps come as UTC; bounds in UTC keep each comparison free of zone look-ups.
  const QDateTime start = window.first.toUTC();
  const QDateTime end = window.second.toUTC();
  const bool upToToday = day.date() <= now.date();
  const auto onDay = [&](const QDateTime& t) { return t >= start && t < end; };
  const auto countsAsDue = [&](const UpcomingCard& card) {
    const auto& due = dueOf(card);
    return due && (onDay(*due) || (upToToday && *due < start));
  };

  DayAgenda agenda;
  for (const UpcomingCard& card : cards) {
    const auto& startAt = startOf(card);
    if (startAt && onDay(*startAt)) {
      agenda.scheduled.push_back(card);
      continue;
    }
    if (isDone(card) || !countsAsDue(card)) continue;
    agenda.due.push_back(card);
    if (onDay(*dueOf(card)) && hasTimeOfDay(*dueOf(card))) agenda.dueTimed.push_back(card);
  }
  sortByInstant(agenda.scheduled, [](const UpcomingCard& c) { return *startOf(c); });
  sortByInstant(agenda.due, [](const UpcomingCard& c) { return *dueOf(c); });
  sortByInstant(agenda.dueTimed, [](const UpcomingCard& c) { return *dueOf(c); });

  QSet<QString> dueIds;
  int openScheduled = 0;
  for (const UpcomingCard& card : agenda.scheduled) {
    if (isDone(card)) continue;
    ++openScheduled;
    agenda.plannedMinutes += durationOf(card);
    if (countsAsDue(card)) dueIds.insert(idOf(card));
  }
  for (const UpcomingCard& card : agenda.due) dueIds.insert(idOf(card));
  agenda.openCount = openScheduled + int(agenda.due.size());
  agenda.dueCount = int(dueIds.size());
  return agenda;
}

std::optional<int> firstFreeMinute(const std::vector<PlacedBlock>& blocks, const QDateTime& day, int minutes,
                                   const std::vector<MinuteInterval>& extraBusy, const QDateTime& now,
                                   std::optional<AvailabilityWindow> window) {
  int cursor;
  if (day.date() == now.date()) {
    cursor = ceilToQuarter(wallMinute(now));
  } else {
    cursor = window ? window->start : 540;
  }
  if (window && cursor < window->start) cursor = window->start;
  cursor = std::max(cursor, 360);
  const int limit = window && window->end < 1440 ? window->end : 1440;

  std::vector<MinuteInterval> busy;
  busy.reserve(blocks.size() + extraBusy.size());
  for (const PlacedBlock& block : blocks) {
    if (!isDone(block.card)) busy.emplace_back(block.start, block.end);
  }
  busy.insert(busy.end(), extraBusy.begin(), extraBusy.end());
  sortByStart(busy);
  for (const auto& [start, end] : busy) {
    if (end <= cursor) continue;
    if (start >= cursor + minutes) break;
    cursor = ceilToQuarter(end);
  }
  if (cursor + minutes <= limit) return cursor;
  return std::nullopt;
}

}  // namespace quorvel
