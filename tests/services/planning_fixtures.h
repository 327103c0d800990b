#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "app/models/cal_event.h"
#include "app/models/upcoming_card.h"
#include "tests/services/clock_zone.h"

// Small builders for the records the planning tests feed in.
namespace quorvel::test {

struct CardSpec {
  QString id = QStringLiteral("c");
  QString title = QStringLiteral("Kaart");
  std::optional<QDateTime> start;
  std::optional<QDateTime> due;
  std::optional<int> minutes;
  std::optional<int> priority;
  std::optional<int> energy;
  bool done = false;
};

UpcomingCard makeCard(const CardSpec& spec);

CalEvent makeEvent(const QDateTime& start, const QDateTime& end, bool allDay = false, const QString& title = QString());

}  // namespace quorvel::test

#include "app/models/availability.h"

namespace quorvel::test {

// The same window (or a day off) on all seven weekdays.
inline Availability everyDay(std::optional<AvailabilityWindow> window) {
  Availability::Days days;
  for (int weekday = 1; weekday <= 7; ++weekday) days.insert(weekday, window);
  return Availability(days);
}

}  // namespace quorvel::test
