#pragma once

#include <QDateTime>
#include <vector>

#include "app/models/availability.h"
#include "app/models/upcoming_card.h"
#include "app/services/minute_window.h"

// How full one day is: work planned and due against the time for tasks that events leave free.
namespace quorvel {

struct DayLoad {
  int plannedMinutes = 0;
  int dueMinutes = 0;
  int availableMinutes = 0;
  bool noWindow = false;
  bool dayOver = false;

  int work() const { return plannedMinutes + dueMinutes; }
  int overBy() const;
  bool over() const { return overBy() > 0; }
  int free() const;
  double ratio() const;
  int level() const;  // 0 (empty) to 4 (over-full)
};

// `busy` holds the day's merged event intervals (busyIntervals).
DayLoad loadForDay(const std::vector<UpcomingCard>& cards, const QDateTime& day, const Availability& availability,
                   const std::vector<MinuteInterval>& busy, const QDateTime& now);
// The same for cards grouped elsewhere (the month grid's days), without copying them.
DayLoad loadForGroupedDay(const std::vector<const UpcomingCard*>& cards, const QDateTime& day,
                          const Availability& availability, const std::vector<MinuteInterval>& busy,
                          const QDateTime& now);

}  // namespace quorvel
