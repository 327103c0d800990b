#pragma once

#include <QDateTime>
#include <optional>
#include <vector>

#include "app/models/availability.h"
#include "app/models/cal_event.h"
#include "app/models/upcoming_card.h"
#include "app/services/date_utils.h"
#include "app/services/minute_window.h"

// One day's cards and calendar events as a timeline layout and an agenda, in local time.
namespace quorvel {

struct PlacedBlock {
  UpcomingCard card;
  int start = 0;
  int end = 0;
  int column = 0;
  int columns = 1;
};

struct PlacedEvent {
  CalEvent event;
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

// Events that are not all-day and overlap the day, in input order.
std::vector<CalEvent> timedOn(const std::vector<CalEvent>& events, const QDateTime& day);

// All-day events whose dates cover the day (the end date is exclusive), in input order.
std::vector<CalEvent> allDayOn(const std::vector<CalEvent>& events, const QDateTime& day);

// The day's timed events as minutes, sorted and merged where they overlap or touch.
std::vector<MinuteInterval> busyIntervals(const std::vector<CalEvent>& events, const QDateTime& day);

// Cards with a start on the day and the day's timed events side by side where they overlap.
DayLayout layoutDay(const std::vector<UpcomingCard>& cards, const std::vector<CalEvent>& events,
                    const QDateTime& day);

DayAgenda splitAgenda(const std::vector<UpcomingCard>& cards, const QDateTime& day, const QDateTime& now);

// First start on the 15-minute grid where a card of `minutes` fits, or none.
std::optional<int> firstFreeMinute(const std::vector<PlacedBlock>& blocks, const QDateTime& day, int minutes,
                                   const std::vector<MinuteInterval>& extraBusy, const QDateTime& now,
                                   std::optional<AvailabilityWindow> window);

}  // namespace quorvel
