/*
 * Turns a reply's time windows per weekday into a value and back, filling in weekdays the JSON
 * lacks. Writing, comparing and hashing walk weekdays 1 to 7 through forWeekday, so an entry under
 * another number in a hand-built map has no effect on them. There an absent entry and a day off
 * both read as none.
 */
#include "app/models/availability.h"

#include "app/models/json_reader.h"

#include <QHashFunctions>

namespace quorvel {

namespace {

constexpr AvailabilityWindow defaultWindow{540, 1260};

}  // namespace

Availability::Availability(Days days) : _days(std::move(days)) {}

Availability Availability::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  Days days;
  for (int weekday = 1; weekday <= 7; ++weekday) {
    const std::string key = std::to_string(weekday);
    const auto it = json.find(key);
    // A missing key and null differ: {"1": null} makes Monday a day off, while {} gives it 540 to
    // 1260, which is 9 x 60 to 21 x 60 minutes.
    if (it == json.end()) {
      days.insert(weekday, defaultWindow);
    } else if (it->is_array()) {
      // The size is checked before indexing, because reading past the end of a const JSON array is
      // undefined. Elements after the second are ignored.
      if (it->size() < 2) throw JsonReadError(QString::fromStdString(key), QStringLiteral("expected two minutes"));
      const int start = JsonReader::integerOf((*it)[0], key.c_str());
      const int end = JsonReader::integerOf((*it)[1], key.c_str());
      days.insert(weekday, AvailabilityWindow{start, end});
    } else {
      days.insert(weekday, std::nullopt);
    }
  }
  return Availability(std::move(days));
}

nlohmann::ordered_json Availability::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (int weekday = 1; weekday <= 7; ++weekday) {
    const std::optional<AvailabilityWindow> window = forWeekday(weekday);
    json[std::to_string(weekday)] = window ? nlohmann::ordered_json::array({window->start, window->end}) : nullptr;
  }
  return json;
}

std::optional<AvailabilityWindow> Availability::forDay(const QDateTime& timestamp) const {
  // An invalid timestamp has day of week 0, which forWeekday answers with none.
  return forWeekday(timestamp.date().dayOfWeek());
}

std::optional<AvailabilityWindow> Availability::forWeekday(int weekday) const {
  if (weekday < 1 || weekday > 7) return std::nullopt;
  return _days.value(weekday, std::nullopt);
}

Availability Availability::withDay(int weekday, std::optional<AvailabilityWindow> window) const {
  if (weekday < 1 || weekday > 7) return *this;
  Days days = _days;
  days.insert(weekday, window);
  return Availability(std::move(days));
}

// Compares what each weekday reads as, not the maps, so an absent weekday equals one stored as
// none. qHash reads the days the same way, which keeps equal values on equal hashes.
bool Availability::operator==(const Availability& other) const {
  for (int weekday = 1; weekday <= 7; ++weekday)
    if (forWeekday(weekday) != other.forWeekday(weekday)) return false;
  return true;
}

size_t qHash(const Availability& availability, size_t seed) {
  for (int weekday = 1; weekday <= 7; ++weekday) {
    const std::optional<AvailabilityWindow> window = availability.forWeekday(weekday);
    seed = window ? qHashMulti(seed, true, window->start, window->end) : qHashMulti(seed, false);
  }
  return seed;
}

const Availability& defaultAvailability() {
  static const Availability value(Availability::Days{{1, defaultWindow},
                                                     {2, defaultWindow},
                                                     {3, defaultWindow},
                                                     {4, defaultWindow},
                                                     {5, defaultWindow},
                                                     {6, defaultWindow},
                                                     {7, defaultWindow}});
  return value;
}

}  // namespace quorvel
