#pragma once

#include <QDateTime>
#include <QMap>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quorvel {

// Minutes of the day, 0 to 1440 (1440 is midnight at the end of the day). Not checked here.
struct AvailabilityWindow {
  int start = 0;
  int end = 0;
  bool operator==(const AvailabilityWindow&) const = default;
};

// The weekly time for tasks: per weekday (1 = Monday to 7 = Sunday) a window, or none for a day off.
// Compared by value.
class Availability {
public:
  using Days = QMap<int, std::optional<AvailabilityWindow>>;

  explicit Availability(Days days = {});

  // Fails with JsonReadError. A missing weekday gets 09:00 to 21:00; any other value than a list
  // is a day off.
  static Availability fromJson(const nlohmann::json& json);
  // Keys "1" to "7" in order, each [start, end] or null.
  nlohmann::ordered_json toJson() const;

  const Days& days() const { return _days; }

  // The window of the weekday the timestamp has as it is held; callers pass local times.
  std::optional<AvailabilityWindow> forDay(const QDateTime& timestamp) const;
  // Weekday 1 to 7; any other number gives none.
  std::optional<AvailabilityWindow> forWeekday(int weekday) const;
  // A copy with that weekday replaced; a number outside 1 to 7 changes nothing.
  Availability withDay(int weekday, std::optional<AvailabilityWindow> window) const;

  bool operator==(const Availability& other) const;

private:
  Days _days;
};

size_t qHash(const Availability& availability, size_t seed = 0);

// 09:00 to 21:00 on all seven days: what is used wherever no availability is loaded.
const Availability& defaultAvailability();

}  // namespace quorvel
