/*
 * Reads a calendar event from a reply, with two ways to read its times. The all-day flag is read
 * first, since it decides whether eventTime takes start and end as plain dates or as timestamps. A
 * time that cannot be read fails the whole event, with its key in the error.
 */
#include "app/models/cal_event.h"

#include "app/models/json_reader.h"

#include <QDate>
#include <QRegularExpression>

namespace quorvel {

namespace {

// Year, month and day joined by "-", each a decimal number; local midnight of that date.
std::optional<QDateTime> localMidnight(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^\\+?[0-9]+$"));
  const QStringList parts = text.split(QLatin1Char('-'));
  // Parts after the third must be numbers too but are not used: "2024-03-05-7" gives 5 March,
  // while "2024-03-05T10:00" is refused for its last part.
  if (parts.size() < 3) return std::nullopt;
  QList<int> values;
  for (const QString& part : parts) {
    bool ok = false;
    const int value = part.toInt(&ok);
    // Both checks are needed: the pattern refuses leading spaces, which toInt accepts, and toInt
    // refuses digits too large for an int.
    if (!number.match(part).hasMatch() || !ok) return std::nullopt;
    values.append(value);
  }
  const QDate date(values[0], values[1], values[2]);
  // Well-formed numbers can still name no day, such as 2023-02-30.
  if (!date.isValid()) return std::nullopt;
  // startOfDay, not 00:00: in zones that skip midnight the day begins a little later.
  return date.startOfDay(Qt::LocalTime);
}

QDateTime eventTime(const JsonReader& reader, const char* key, bool allDay) {
  const QString text = reader.text(key);
  const std::optional<QDateTime> time = allDay ? localMidnight(text) : JsonReader::parseTimestamp(text);
  if (!time)
    throw JsonReadError(QString::fromLatin1(key),
                        allDay ? QStringLiteral("expected a date") : QStringLiteral("expected an ISO 8601 date"));
  // A date is local already; a timestamp of 23:30 UTC becomes 00:30 the next day at UTC+1.
  return allDay ? *time : time->toLocalTime();
}

}  // namespace

CalEvent::CalEvent(Fields fields) : _fields(std::move(fields)) {}

CalEvent CalEvent::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  const bool allDay = reader.booleanOr("all_day", false);
  return CalEvent({
      .calendarId = reader.text("calendar_id"),
      .calendarName = reader.textOr("calendar_name", QString()),
      .color = reader.textOr("color", QStringLiteral("#8a8178")),
      .uid = reader.textOr("uid", QString()),
      .title = reader.textOr("title", QString()),
      .location = reader.optionalText("location"),
      .allDay = allDay,
      .start = eventTime(reader, "start", allDay),
      .end = eventTime(reader, "end", allDay),
  });
}

}  // namespace quorvel
