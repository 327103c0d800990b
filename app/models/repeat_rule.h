#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quorvel {

enum class RepeatUnit { day, week, month };

// fixed: the next occurrence follows the calendar; afterCompletion: it counts from completion.
enum class RepeatBasis { fixed, afterCompletion };

// Wire forms: "day", "week", "month"; "fixed", "after_completion".
QString repeatUnitName(RepeatUnit unit);
QString repeatBasisName(RepeatBasis mode);

// How a card repeats. Compared by value: tz takes no part, weekdays compare as sorted lists.
class RepeatRule {
public:
  struct Fields {
    RepeatUnit unit = RepeatUnit::day;
    int every = 1;        // units between occurrences
    QList<int> weekdays;  // 1 = Monday to 7 = Sunday; only meaningful for weeks
    RepeatBasis mode = RepeatBasis::fixed;
    std::optional<QString> tz;  // the server's time zone text, carried through unread
  };

  struct Changes {
    std::optional<RepeatUnit> unit;
    std::optional<int> every;
    std::optional<QList<int>> weekdays;
    std::optional<RepeatBasis> mode;
  };

  RepeatRule() = default;
  explicit RepeatRule(Fields fields);

  // Fails with JsonReadError; weekdays come out sorted.
  static RepeatRule fromJson(const nlohmann::json& json);
  // "unit", "every", "weekdays" (sorted, only when any), "mode", "tz" (only when set).
  nlohmann::ordered_json toJson() const;

  RepeatUnit unit() const { return _fields.unit; }
  int every() const { return _fields.every; }
  const QList<int>& weekdays() const { return _fields.weekdays; }
  RepeatBasis mode() const { return _fields.mode; }
  const std::optional<QString>& tz() const { return _fields.tz; }
  const Fields& fields() const { return _fields; }

  // tz is always kept.
  RepeatRule copyWith(const Changes& changes) const;

  // Dutch: "Elke werkdag", "Elke 2 weken op ma, wo en vr", "3 dagen na afronden".
  QString describe() const;

  bool operator==(const RepeatRule& other) const;

private:
  QString _every(const QString& unitWord) const;
  static QList<int> _sorted(QList<int> weekdays);

  Fields _fields;
};

size_t qHash(const RepeatRule& rule, size_t seed = 0);

}  // namespace quorvel
