#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "app/models/repeat_rule.h"

namespace quorvel {

// One parsed quick-add line: the title and whatever the line said about when, how long, how often
// and how urgent. Built once by the parser and only read afterwards.
struct QuickAdd {
  QString title;
  std::optional<QDateTime> date;  // local midnight of the day the card is for
  std::optional<int> minute;      // time of day, 0..1439
  std::optional<int> minutes;     // planned duration, 5..1440
  std::optional<RepeatRule> repeat;
  std::optional<int> priority;

  // The local moment on `date` at `minute`, when both are set.
  std::optional<QDateTime> startAt() const;

  // A timed card is planned, not due; a repeating card is due at its start, else on its day.
  std::optional<QDateTime> dueDate() const;

  bool operator==(const QuickAdd&) const = default;
};

}  // namespace quorvel
