/*
 * Turns a repeat rule from JSON into a record, back into JSON and into a Dutch phrase, and
 * compares and hashes it. The order of weekdays carries no meaning, but only fromJson sorts them
 * on the way in: a rule built from Fields or by copyWith keeps the order it was given. So toJson,
 * describe, equality and the hash each sort a copy again.
 */
#include "app/models/repeat_rule.h"

#include "app/models/json_reader.h"

#include <QHashFunctions>

#include <algorithm>

namespace quorvel {

QString repeatUnitName(RepeatUnit unit) {
  switch (unit) {
    case RepeatUnit::week:
      return QStringLiteral("week");
    case RepeatUnit::month:
      return QStringLiteral("month");
    case RepeatUnit::day:
      break;
  }
  // day leaves the switch to end here, which gives the function a return on every path.
  return QStringLiteral("day");
}

QString repeatBasisName(RepeatBasis mode) {
  return mode == RepeatBasis::afterCompletion ? QStringLiteral("after_completion") : QStringLiteral("fixed");
}

RepeatRule::RepeatRule(Fields fields) : _fields(std::move(fields)) {}

RepeatRule RepeatRule::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  const QString unitName = reader.text("unit");
  RepeatUnit unit;
  // The match is exact, so "Week" throws; past this chain unit is always set.
  if (unitName == QLatin1String("day"))
    unit = RepeatUnit::day;
  else if (unitName == QLatin1String("week"))
    unit = RepeatUnit::week;
  else if (unitName == QLatin1String("month"))
    unit = RepeatUnit::month;
  else
    throw JsonReadError(QStringLiteral("unit"), QStringLiteral("unknown unit"));

  const int every = reader.integer("every");
  const QList<int> weekdays = _sorted(reader.integerList("weekdays", false));
  // Lenient on purpose: only the exact text switches to counting from completion.
  const nlohmann::json* mode = reader.find("mode");
  // A null from find, a value that is no text and any other text all give fixed instead of
  // failing.
  const bool afterCompletion = mode && mode->is_string() && *mode == "after_completion";
  return RepeatRule({
      .unit = unit,
      .every = every,
      .weekdays = weekdays,
      .mode = afterCompletion ? RepeatBasis::afterCompletion : RepeatBasis::fixed,
      .tz = reader.optionalText("tz"),
  });
}

nlohmann::ordered_json RepeatRule::toJson() const {
  // ordered_json writes the keys in the order they are set below, where plain nlohmann::json would
  // sort them by name.
  nlohmann::ordered_json json;
  json["unit"] = repeatUnitName(unit()).toStdString();
  json["every"] = every();
  if (!weekdays().isEmpty()) {
    auto days = nlohmann::ordered_json::array();
    for (int day : _sorted(weekdays())) days.push_back(day);
    json["weekdays"] = days;
  }
  json["mode"] = repeatBasisName(mode()).toStdString();
  if (tz()) json["tz"] = tz()->toStdString();
  return json;
}

RepeatRule RepeatRule::copyWith(const Changes& changes) const {
  return RepeatRule({
      .unit = changes.unit.value_or(unit()),
      .every = changes.every.value_or(every()),
      .weekdays = changes.weekdays.value_or(weekdays()),
      .mode = changes.mode.value_or(mode()),
      .tz = tz(),
  });
}

// The caller passes a word that already fits the count: "Elke week" for 1, "Elke 2 weken" for 2.
QString RepeatRule::_every(const QString& unitWord) const {
  if (every() == 1) return QStringLiteral("Elke ") + unitWord;
  return QStringLiteral("Elke %1 %2").arg(every()).arg(unitWord);
}

// The list is taken by value, so sorting leaves the caller's list, often the record's own, as it
// was.
QList<int> RepeatRule::_sorted(QList<int> weekdays) {
  std::sort(weekdays.begin(), weekdays.end());
  return weekdays;
}

QString RepeatRule::describe() const {
  const bool one = every() == 1;
  QString unitWord;
  switch (unit()) {
    case RepeatUnit::day:
      unitWord = one ? QStringLiteral("dag") : QStringLiteral("dagen");
      break;
    case RepeatUnit::week:
      unitWord = one ? QStringLiteral("week") : QStringLiteral("weken");
      break;
    case RepeatUnit::month:
      unitWord = one ? QStringLiteral("maand") : QStringLiteral("maanden");
      break;
  }

  // This comes before the weekdays, so a rule counted from completion never names them. The number
  // stays even for 1: "1 week na afronden".
  if (mode() == RepeatBasis::afterCompletion) return QStringLiteral("%1 %2 na afronden").arg(every()).arg(unitWord);

  if (unit() == RepeatUnit::week) {
    // Distinct days in order; numbers that name no weekday are left out.
    QList<int> days;
    for (int day : _sorted(weekdays()))
      if (day >= 1 && day <= 7 && !days.contains(day)) days.append(day);
    if (!days.isEmpty()) {
      // Comparing whole lists works because days is sorted and distinct by now: 5, 1, 2, 3, 4, 4,
      // 9 has become 1 to 5. With every at 2 the same days are spelled out instead.
      if (one && days == QList<int>{1, 2, 3, 4, 5, 6, 7}) return QStringLiteral("Elke dag");
      if (one && days == QList<int>{1, 2, 3, 4, 5}) return QStringLiteral("Elke werkdag");
      static const char* const abbreviations[] = {"ma", "di", "wo", "do", "vr", "za", "zo"};
      QStringList names;
      for (int day : days) names.append(QString::fromLatin1(abbreviations[day - 1]));
      // The last name is taken off first so that "en" stands before it alone: 1, 3, 5 gives "ma,
      // wo en vr", and a single 1 gives "ma".
      QString list = names.takeLast();
      if (!names.isEmpty()) list = names.join(QStringLiteral(", ")) + QStringLiteral(" en ") + list;
      return _every(unitWord) + QStringLiteral(" op ") + list;
    }
  }
  return _every(unitWord);
}

bool RepeatRule::operator==(const RepeatRule& other) const {
  // Duplicates count here: 1, 1 differs from 1, though describe words both alike.
  return unit() == other.unit() && every() == other.every() && mode() == other.mode() &&
         _sorted(weekdays()) == _sorted(other.weekdays());
}

// This must keep in step with operator==: equal rules need equal hashes, so the days are sorted
// and tz is left out.
size_t qHash(const RepeatRule& rule, size_t seed) {
  QList<int> days = rule.weekdays();
  std::sort(days.begin(), days.end());
  QStringList texts;
  for (int day : days) texts.append(QString::number(day));
  // The comma keeps days 1, 2 apart from a single 12.
  return qHashMulti(seed, int(rule.unit()), rule.every(), int(rule.mode()), texts.join(QLatin1Char(',')));
}

}  // namespace quorvel
