#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "app/models/repeat_rule.h"

namespace quorvel {

// One parsed quick-add line: the title and whatever the line said about when, how long, how often
// and how urgent.
class QuickAdd {
public:
  struct Fields {
    QString title;                  // the words no rule took, as typed
    std::optional<QDateTime> date;  // local midnight of the day the card is for
    std::optional<int> minute;      // time of day, 0..1439
    std::optional<int> minutes;     // planned duration, 5..1440
    std::optional<RepeatRule> repeat;
    std::optional<int> priority;  // 3 or none
  };

  QuickAdd() = default;
  explicit QuickAdd(Fields fields);

  const QString& title() const { return _fields.title; }
  const std::optional<QDateTime>& date() const { return _fields.date; }
  std::optional<int> minute() const { return _fields.minute; }
  std::optional<int> minutes() const { return _fields.minutes; }
  const std::optional<RepeatRule>& repeat() const { return _fields.repeat; }
  std::optional<int> priority() const { return _fields.priority; }
  const Fields& fields() const { return _fields; }

  // The local moment on `date` at `minute`, when both are set.
  std::optional<QDateTime> startAt() const;

  // A timed card is planned, not due; a repeating card is due at its start, else on its day.
  std::optional<QDateTime> dueDate() const;

private:
  Fields _fields;
};

}  // namespace quorvel
