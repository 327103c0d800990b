/*
 * Arranges a day's cards and events: which belong to the day, where they stand side by side, and
 * which minutes remain free. EventDays prepares the events once, so several days can be asked for
 * without converting their times again. layoutDay turns cards and events into blocks with a column
 * each, and firstFreeMinute searches around such blocks. splitAgenda works apart from that,
 * sorting cards into scheduled and due lists with their counts.
 */
#include "app/services/day_layout.h"

#include <QSet>
#include <algorithm>
#include <functional>

#include "app/services/record_facts.h"

namespace quorvel {

namespace {

// The cards in ascending order of a timestamp each of them has, equal ones in input order.
template <typename Key>
void sortByInstant(std::vector<UpcomingCard>& cards, Key key) {
  // Each instant is computed once here instead of at each comparison. Sorting small pairs also
  // means that a card is moved just once, into its final place.
  std::vector<std::pair<qint64, size_t>> order;
  order.reserve(cards.size());
  for (size_t i = 0; i < cards.size(); ++i) order.emplace_back(instantMsecs(key(cards[i])), i);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<UpcomingCard> sorted;
  sorted.reserve(cards.size());
  for (const auto& entry : order) sorted.push_back(std::move(cards[entry.second]));
  cards = std::move(sorted);
}

}  // namespace

// Entries stand in the same order as the events, so one index serves both lists; timed events are
// also indexed by start.
EventDays::EventDays(const std::vector<CalEvent>& events) : _events(events) {
  _entries.reserve(events.size());
  _timedByStart.reserve(events.size());
  for (const CalEvent& e : events) {
    if (isAllDay(e)) {
      // All-day events use their own date fields without conversion to local time, which could
      // shift them to a neighbouring date.
      _entries.push_back({0, 0, startOf(e).date().toJulianDay(), endOf(e).date().toJulianDay(), 0, 0, true});
      continue;
    }
    const LocalWall start = localWall(startOf(e));
    const LocalWall end = localWall(endOf(e));
    _entries.push_back({instantMsecs(startOf(e)), instantMsecs(endOf(e)), start.date.toJulianDay(),
                        end.date.toJulianDay(), start.minute, end.minute, false});
    _timedByStart.push_back(_entries.size() - 1);
    _longest = std::max(_longest, _entries.back().endMsecs - _entries.back().startMsecs);
  }
  std::stable_sort(_timedByStart.begin(), _timedByStart.end(),
                   [&](size_t a, size_t b) { return _entries[a].startMsecs < _entries[b].startMsecs; });
}

std::vector<const CalEvent*> EventDays::timedOn(const QDateTime& day) const {
  std::vector<const CalEvent*> result;
  forTimedOn(day, [&](const CalEvent& e, int, int) { result.push_back(&e); });
  return result;
}

std::vector<const CalEvent*> EventDays::allDayOn(const QDateTime& day) const {
  const qint64 date = day.date().toJulianDay();
  std::vector<const CalEvent*> result;
  for (size_t i = 0; i < _entries.size(); ++i) {
    const Entry& e = _entries[i];
    // The end day is exclusive: an event from the 3rd to the 4th covers the 3rd alone.
    if (e.allDay && e.startDay <= date && date < e.endDay) result.push_back(&_events[i]);
  }
  return result;
}

std::vector<MinuteInterval> EventDays::busyIntervals(const QDateTime& day) const {
  std::vector<MinuteInterval> pairs;
  forTimedOn(day, [&](const CalEvent&, int start, int end) {
    // An event without length on this day takes no time.
    if (start < end) pairs.emplace_back(start, end);
  });
  sortByStart(pairs);
  std::vector<MinuteInterval> merged;
  merged.reserve(pairs.size());
  for (const auto& pair : pairs) {
    // Touching intervals merge as well: 540–600 and 600–660 become 540–660. Since the pairs are
    // sorted by start, comparing with the last merged one is enough.
    if (!merged.empty() && pair.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, pair.second);
    } else {
      merged.push_back(pair);
    }
  }
  return merged;
}

namespace {

std::vector<CalEvent> copies(const std::vector<const CalEvent*>& events) {
  std::vector<CalEvent> result;
  result.reserve(events.size());
  for (const CalEvent* e : events) result.push_back(*e);
  return result;
}

}  // namespace

std::vector<CalEvent> timedOn(const std::vector<CalEvent>& events, const QDateTime& day) {
  return copies(EventDays(events).timedOn(day));
}

std::vector<CalEvent> allDayOn(const std::vector<CalEvent>& events, const QDateTime& day) {
  return copies(EventDays(events).allDayOn(day));
}

std::vector<MinuteInterval> busyIntervals(const std::vector<CalEvent>& events, const QDateTime& day) {
  return EventDays(events).busyIntervals(day);
}

DayLayout layoutDay(const std::vector<UpcomingCard>& cards, const std::vector<CalEvent>& events, const QDateTime& day) {
  return layoutDay(cards, EventDays(events), day);
}

// Items that overlap, directly or through others, form a group, and all items of a group share one
// column count. For A 540–660, B 540–600 and C 600–630, A takes column 0 and B column 1; C reuses
// column 1 once B has ended, so all three are given two columns.
DayLayout layoutDay(const std::vector<UpcomingCard>& cards, const EventDays& events, const QDateTime& day) {
  struct Item {
    int start;
    int end;
    const UpcomingCard* card;
    const CalEvent* event;
    int column = 0;
  };
  std::vector<Item> items;
  items.reserve(cards.size());
  size_t cardItems = 0;
  for (const UpcomingCard& card : cards) {
    const auto& startAt = startOf(card);
    if (!startAt) continue;
    const int start = minuteOfDay(*startAt, day);
    // Gives a card at least one minute and cuts it at midnight: a start at 1410 with 60 minutes
    // ends at 1440.
    const int end = std::min(std::max(start + durationOf(card), start + 1), 1440);
    items.push_back({start, end, &card, nullptr});
    ++cardItems;
  }
  events.forTimedOn(day, [&](const CalEvent& e, int start, int end) {
    // An event with no length on this day gets 15 minutes to be visible, unless midnight comes
    // first.
    if (end <= start) end = std::min(start + 15, 1440);
    items.push_back({start, end, nullptr, &e});
  });
  // At equal starts the longer item goes first and so takes the column further left.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.start != b.start ? a.start < b.start : a.end > b.end; });

  DayLayout layout;
  layout.blocks.reserve(cardItems);
  layout.events.reserve(items.size() - cardItems);
  // The group is items[groupBegin, i). Its columns in use, as heaps: (end, column) by earliest end,
  // and the columns free again by lowest index, so each item takes the leftmost free column
  // without scanning them all.
  size_t groupBegin = 0;
  int groupEnd = -1;
  int columnCount = 0;
  std::vector<std::pair<int, int>> taken;
  std::vector<int> freed;
  // Blocks are written out when their group ends, because the column count is not final before
  // then. The reset afterwards lets the next group start again at column 0.
  const auto closeGroup = [&](size_t groupEndIndex) {
    for (size_t k = groupBegin; k < groupEndIndex; ++k) {
      const Item& item = items[k];
      if (item.card) {
        layout.blocks.push_back({item.card, item.start, item.end, item.column, columnCount});
      } else {
        layout.events.push_back({item.event, item.start, item.end, item.column, columnCount});
      }
    }
    groupBegin = groupEndIndex;
    groupEnd = -1;
    columnCount = 0;
    taken.clear();
    freed.clear();
  };
  for (size_t i = 0; i < items.size(); ++i) {
    Item& item = items[i];
    // The index test keeps the initial groupEnd of -1 from closing an empty group. An item
    // starting exactly at the group's end opens a new one.
    if (i > groupBegin && item.start >= groupEnd) closeGroup(i);
    // An item that ends as this one starts gives up its column, so back-to-back items can share
    // it.
    while (!taken.empty() && taken.front().first <= item.start) {
      // The column must be read before pop_heap moves this entry to the back.
      freed.push_back(taken.front().second);
      std::push_heap(freed.begin(), freed.end(), std::greater<>());
      std::pop_heap(taken.begin(), taken.end(), std::greater<>());
      taken.pop_back();
    }
    if (!freed.empty()) {
      std::pop_heap(freed.begin(), freed.end(), std::greater<>());
      item.column = freed.back();
      freed.pop_back();
    } else {
      item.column = columnCount++;
    }
    taken.emplace_back(item.end, item.column);
    std::push_heap(taken.begin(), taken.end(), std::greater<>());
    // A long early item can outlast later ones, so the group's end is the maximum and not the last
    // item's end.
    groupEnd = std::max(groupEnd, item.end);
  }
  // The loop closes a group when the next one begins, so the last group is still open here.
  closeGroup(items.size());
  return layout;
}

DayAgenda splitAgenda(const std::vector<UpcomingCard>& cards, const QDateTime& day, const QDateTime& now) {
  const std::pair<qint64, qint64> bounds = dayBoundsMsecs(day.date());
  const qint64 start = bounds.first;
  const qint64 end = bounds.second;
  // Open cards that are overdue appear on today and on past days, but not on future ones.
  const bool upToToday = day.date() <= now.date();
  const auto onDay = [&](const QDateTime& t) {
    const qint64 at = instantMsecs(t);
    return at >= start && at < end;
  };
  const auto countsAsDue = [&](const UpcomingCard& card) {
    const auto& due = dueOf(card);
    return due && (onDay(*due) || (upToToday && instantMsecs(*due) < start));
  };

  DayAgenda agenda;
  for (const UpcomingCard& card : cards) {
    const auto& startAt = startOf(card);
    if (startAt && onDay(*startAt)) {
      agenda.scheduled.push_back(card);
      // A card scheduled on this day stays out of the due lists, even when it is also due. Done
      // cards remain among the scheduled ones.
      continue;
    }
    if (isDone(card) || !countsAsDue(card)) continue;
    agenda.due.push_back(card);
    // Overdue cards and those due on the day without a clock time are in the due list but not in
    // this one.
    if (onDay(*dueOf(card)) && hasTimeOfDay(*dueOf(card))) agenda.dueTimed.push_back(card);
  }
  sortByInstant(agenda.scheduled, [](const UpcomingCard& c) { return *startOf(c); });
  sortByInstant(agenda.due, [](const UpcomingCard& c) { return *dueOf(c); });
  sortByInstant(agenda.dueTimed, [](const UpcomingCard& c) { return *dueOf(c); });

  // Ids are gathered in a set so that a card counts once towards the due total.
  QSet<QString> dueIds;
  int openScheduled = 0;
  for (const UpcomingCard& card : agenda.scheduled) {
    if (isDone(card)) continue;
    ++openScheduled;
    agenda.plannedMinutes += durationOf(card);
    if (countsAsDue(card)) dueIds.insert(idOf(card));
  }
  for (const UpcomingCard& card : agenda.due) dueIds.insert(idOf(card));
  // The two lists share no card, so their sizes can be added. With two open scheduled cards, one
  // of them also due, and three in the due list, openCount is 5 and dueCount is 4.
  agenda.openCount = openScheduled + int(agenda.due.size());
  agenda.dueCount = int(dueIds.size());
  return agenda;
}

// At 09:10 the search begins at 555. A block of 570–600 leaves too little room for 30 minutes, so
// the result is 600, provided 630 lies within the limit. Returns nothing when the slot would run
// past the window's end or midnight.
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
  // No start is offered before 06:00, even if the window opens earlier.
  cursor = std::max(cursor, 360);
  const int limit = window && window->end < 1440 ? window->end : 1440;

  std::vector<MinuteInterval> busy;
  busy.reserve(blocks.size() + extraBusy.size());
  for (const PlacedBlock& block : blocks) {
    // A done card's block no longer holds its time.
    if (!isDone(*block.card)) busy.emplace_back(block.start, block.end);
  }
  busy.insert(busy.end(), extraBusy.begin(), extraBusy.end());
  sortByStart(busy);
  for (const auto& [start, end] : busy) {
    // Intervals already behind the cursor must not move it back.
    if (end <= cursor) continue;
    if (start >= cursor + minutes) break;
    cursor = ceilToQuarter(end);
  }
  if (cursor + minutes <= limit) return cursor;
  return std::nullopt;
}

}  // namespace quorvel
