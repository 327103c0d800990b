#pragma once

#include <QtGlobal>

#include <optional>

namespace quorvel {

// The device's notification settings: the day briefing, the start lead of planned cards and the
// close-the-day reminder.
class NotificationPrefs {
public:
  struct Fields {
    bool briefing = true;
    int briefingMinute = 510;           // minute of the day, 0..1439
    std::optional<int> startLead = 10;  // minutes before a planned start; none is off
    bool closeDay = false;
    int closeMinute = 1290;  // minute of the day, 0..1439
  };
  // copyWith's named arguments; an absent one keeps the field. clearStartLead wins over startLead.
  struct Changes {
    std::optional<bool> briefing;
    std::optional<int> briefingMinute;
    std::optional<int> startLead;
    bool clearStartLead = false;
    std::optional<bool> closeDay;
    std::optional<int> closeMinute;
  };

  NotificationPrefs() = default;
  explicit NotificationPrefs(Fields fields) : _fields(fields) {}

  bool briefing() const { return _fields.briefing; }
  int briefingMinute() const { return _fields.briefingMinute; }
  std::optional<int> startLead() const { return _fields.startLead; }
  bool closeDay() const { return _fields.closeDay; }
  int closeMinute() const { return _fields.closeMinute; }
  const Fields& fields() const { return _fields; }

  NotificationPrefs copyWith(const Changes& changes) const;

  bool operator==(const NotificationPrefs& other) const;

private:
  Fields _fields;
};

size_t qHash(const NotificationPrefs& prefs, size_t seed = 0);

}  // namespace quorvel
