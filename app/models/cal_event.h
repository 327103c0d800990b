#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quorvel {

// One event of a linked calendar. start and end are local times.
class CalEvent {
public:
  struct Fields {
    QString calendarId;
    QString calendarName;
    QString color = QStringLiteral("#8a8178");
    QString uid;
    QString title;
    std::optional<QString> location;
    bool allDay = false;
    QDateTime start;
    QDateTime end;  // as the server sends it

    bool operator==(const Fields&) const = default;
  };

  CalEvent() = default;
  explicit CalEvent(Fields fields);

  // Fails with JsonReadError. A timed event's times are converted to local time; an all-day
  // event's "yyyy-mm-dd" dates give local midnight of those dates on any machine.
  static CalEvent fromJson(const nlohmann::json& json);

  bool operator==(const CalEvent& other) const { return _fields == other._fields; }

  const QString& calendarId() const { return _fields.calendarId; }
  const QString& calendarName() const { return _fields.calendarName; }
  const QString& color() const { return _fields.color; }
  const QString& uid() const { return _fields.uid; }
  const QString& title() const { return _fields.title; }
  const std::optional<QString>& location() const { return _fields.location; }
  bool allDay() const { return _fields.allDay; }
  const QDateTime& start() const { return _fields.start; }
  const QDateTime& end() const { return _fields.end; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
