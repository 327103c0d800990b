#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quorvel {

// One linked calendar feed of the user.
class CalendarSource {
public:
  struct Fields {
    QString id;
    QString name;
    QString host;  // the feed address's host, for display
    QString color = QStringLiteral("#8a8178");
    bool enabled = true;
    std::optional<QDateTime> fetchedAt;  // the server's last successful fetch, as sent
    std::optional<QString> error;        // code of the last failed fetch, see calendarErrorText
  };

  CalendarSource() = default;
  explicit CalendarSource(Fields fields);

  // Fails with JsonReadError.
  static CalendarSource fromJson(const nlohmann::json& json);

  const QString& id() const { return _fields.id; }
  const QString& name() const { return _fields.name; }
  const QString& host() const { return _fields.host; }
  const QString& color() const { return _fields.color; }
  bool enabled() const { return _fields.enabled; }
  const std::optional<QDateTime>& fetchedAt() const { return _fields.fetchedAt; }
  const std::optional<QString>& error() const { return _fields.error; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
