/*
 * Works out each step of editing a repeat rule without touching a widget. The functions take a
 * rule and return another, so a caller has to store the result for the change to count. Together
 * they keep the counter's steps within its ends and empty the weekdays whenever the unit or basis
 * moves away from a fixed weekly rule, the one case in which showsWeekdays() is true.
 */
#include "app/screens/card/repeat_rules.h"

namespace quorvel {

// Built on the first call and kept for the life of the program, so references and indexes into it
// stay valid. The order is also that of the dialog's chips.
const QList<RepeatPreset>& repeatPresets() {
  static const QList<RepeatPreset> presets{
      {QStringLiteral("Elke dag"), RepeatRule({.unit = RepeatUnit::day})},
      {QStringLiteral("Elke werkdag"), RepeatRule({.unit = RepeatUnit::week, .weekdays = {1, 2, 3, 4, 5}})},
      {QStringLiteral("Elke week"), RepeatRule({.unit = RepeatUnit::week})},
      {QStringLiteral("Elke maand"), RepeatRule({.unit = RepeatUnit::month})},
  };
  return presets;
}

RepeatRule repeatStartRule(const std::optional<RepeatRule>& current) {
  if (current) return *current;
  return RepeatRule({.unit = RepeatUnit::week, .every = 1, .mode = RepeatBasis::fixed});
}

int selectedRepeatPreset(const RepeatRule& rule) {
  const QList<RepeatPreset>& presets = repeatPresets();
  for (int i = 0; i < presets.size(); ++i)
    if (presets[i].rule == rule) return i;
  return -1;
}

bool canRepeatLess(const RepeatRule& rule) { return rule.every() > kRepeatEveryMin; }

bool canRepeatMore(const RepeatRule& rule) { return rule.every() < kRepeatEveryMax; }

// Checks the limit itself and does not rely on a disabled button: 2 becomes 1, and 1 comes back
// unchanged.
RepeatRule repeatLess(const RepeatRule& rule) {
  if (!canRepeatLess(rule)) return rule;
  return rule.copyWith({.every = rule.every() - 1});
}

RepeatRule repeatMore(const RepeatRule& rule) {
  if (!canRepeatMore(rule)) return rule;
  return rule.copyWith({.every = rule.every() + 1});
}

RepeatRule withRepeatUnit(const RepeatRule& rule, RepeatUnit unit) {
  if (unit == RepeatUnit::week) return rule.copyWith({.unit = unit});
  // The empty list is passed explicitly, since a field left out of copyWith() keeps its value.
  // Going back to weeks later does not restore the days.
  return rule.copyWith({.unit = unit, .weekdays = QList<int>{}});
}

RepeatRule withRepeatBasis(const RepeatRule& rule, RepeatBasis basis) {
  if (basis == RepeatBasis::fixed) return rule.copyWith({.mode = basis});
  return rule.copyWith({.weekdays = QList<int>{}, .mode = basis});
}

RepeatRule withWeekdayToggled(const RepeatRule& rule, int weekday) {
  // Works on a copy of the list. Toggling 2 in {1, 3} passes on {1, 3, 2}, and toggling the last
  // day off passes on an empty list.
  QList<int> days = rule.weekdays();
  if (days.contains(weekday))
    days.removeAll(weekday);
  else
    days.append(weekday);
  return rule.copyWith({.weekdays = days});
}

bool showsWeekdays(const RepeatRule& rule) {
  return rule.unit() == RepeatUnit::week && rule.mode() == RepeatBasis::fixed;
}

QString repeatUnitLabel(RepeatUnit unit, int every) {
  const bool one = every == 1;
  switch (unit) {
    case RepeatUnit::day:
      return one ? QStringLiteral("dag") : QStringLiteral("dagen");
    case RepeatUnit::week:
      return one ? QStringLiteral("week") : QStringLiteral("weken");
    case RepeatUnit::month:
      return one ? QStringLiteral("maand") : QStringLiteral("maanden");
  }
  // Reached only by a value outside the three units.
  return {};
}

QString weekdayLabel(int weekday) {
  static const char* const labels[] = {"ma", "di", "wo", "do", "vr", "za", "zo"};
  // Has to come before the lookup, which is off by one: 1 reads index 0, 7 reads index 6, and 0 or
  // 8 would fall outside the table.
  if (weekday < 1 || weekday > 7) return {};
  return QString::fromLatin1(labels[weekday - 1]);
}

}  // namespace quorvel
