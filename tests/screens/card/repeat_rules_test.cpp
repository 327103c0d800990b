/*
 * Checks the functions that decide what the repeat dialog offers and how a tap changes the rule,
 * without opening the dialog. The functions take a rule and return a new one, so one starting rule
 * can serve many cases. The tests cover which preset a rule counts as, the ends of the counter,
 * what a change of unit or basis does to the weekdays, and the Dutch labels.
 */
#include "app/screens/card/repeat_rules.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

const QString kRepeatRulesZone = QStringLiteral("Europe/Amsterdam");

TEST(RepeatDialogRules, StartAndPresetsByValue) {
  const RepeatRule start = repeatStartRule(std::nullopt);
  EXPECT_EQ(selectedRepeatPreset(start), 2);
  EXPECT_EQ(start.describe(), QStringLiteral("Elke week"));

  struct Case {
    const char* name;
    RepeatRule rule;
    int preset;
  };
  // A rule matches a preset by interval, unit, basis and set of weekdays; the order of the days
  // and the time zone do not count. So {5, 3, 1, 4, 2} is the workday preset, while a weekly rule
  // counted from completion is none, which gives -1.
  const Case cases[] = {
      {"daily with a zone", RepeatRule({.unit = RepeatUnit::day, .tz = kRepeatRulesZone}), 0},
      {"every 3 days", RepeatRule({.unit = RepeatUnit::day, .every = 3}), -1},
      {"workdays in another order", RepeatRule({.unit = RepeatUnit::week, .weekdays = {5, 3, 1, 4, 2}}), 1},
      {"four workdays", RepeatRule({.unit = RepeatUnit::week, .weekdays = {1, 2, 3, 4}}), -1},
      {"weekly after completion", RepeatRule({.unit = RepeatUnit::week, .mode = RepeatBasis::afterCompletion}), -1},
      {"monthly", RepeatRule({.unit = RepeatUnit::month}), 3},
  };
  for (const Case& c : cases) EXPECT_EQ(selectedRepeatPreset(c.rule), c.preset) << c.name;

  // An existing rule is kept as the starting point; the weekly default is used only when there is
  // none.
  const RepeatRule own({.unit = RepeatUnit::day, .every = 3});
  EXPECT_EQ(repeatStartRule(own).every(), 3);
  EXPECT_EQ(repeatUnitLabel(own.unit(), own.every()), QStringLiteral("dagen"));
  // The preset itself holds no zone, so taking a preset over as it stands drops the zone the rule
  // had.
  EXPECT_FALSE(repeatPresets()[0].rule.tz());
}

TEST(RepeatDialogRules, CounterStaysWithinItsEnds) {
  struct Case {
    int every;
    bool less;
    bool more;
    int afterLess;
    int afterMore;
  };
  // The counter runs from 1 to 365. At an end the step is reported as impossible and, when called
  // anyway, returns the same number: less than 1 stays 1, more than 365 stays 365.
  const Case cases[] = {
      {1, false, true, 1, 2}, {2, true, true, 1, 3}, {364, true, true, 363, 365}, {365, true, false, 364, 365}};
  for (const Case& c : cases) {
    const RepeatRule rule({.unit = RepeatUnit::day, .every = c.every});
    EXPECT_EQ(canRepeatLess(rule), c.less) << c.every;
    EXPECT_EQ(canRepeatMore(rule), c.more) << c.every;
    EXPECT_EQ(repeatLess(rule).every(), c.afterLess) << c.every;
    EXPECT_EQ(repeatMore(rule).every(), c.afterMore) << c.every;
  }
}

TEST(RepeatDialogRules, WhatEachUnitAndBasisEmpties) {
  const RepeatRule weekly({.unit = RepeatUnit::week, .weekdays = {1, 3}, .tz = kRepeatRulesZone});
  struct Case {
    const char* name;
    RepeatRule rule;
    QList<int> weekdays;
    bool shows;
  };
  // Every case starts from the same rule for days 1 and 3. Choosing the unit or basis it already
  // has keeps the days; another one empties them, and switching back restores none. The row shows
  // only for a weekly rule on a fixed basis. A toggled day is removed if present and otherwise
  // appended, so adding 2 gives {1, 3, 2}, unsorted.
  const Case cases[] = {
      {"week again keeps", withRepeatUnit(weekly, RepeatUnit::week), {1, 3}, true},
      {"day empties", withRepeatUnit(weekly, RepeatUnit::day), {}, false},
      {"month empties", withRepeatUnit(weekly, RepeatUnit::month), {}, false},
      {"month and back to week", withRepeatUnit(withRepeatUnit(weekly, RepeatUnit::month), RepeatUnit::week), {}, true},
      {"fixed keeps", withRepeatBasis(weekly, RepeatBasis::fixed), {1, 3}, true},
      {"after completion empties", withRepeatBasis(weekly, RepeatBasis::afterCompletion), {}, false},
      {"and fixed again brings none back",
       withRepeatBasis(withRepeatBasis(weekly, RepeatBasis::afterCompletion), RepeatBasis::fixed),
       {},
       true},
      {"a day removed", withWeekdayToggled(weekly, 1), {3}, true},
      {"a day appended", withWeekdayToggled(weekly, 2), {1, 3, 2}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.rule.weekdays(), c.weekdays) << c.name;
    EXPECT_EQ(showsWeekdays(c.rule), c.shows) << c.name;
    EXPECT_EQ(c.rule.tz(), kRepeatRulesZone) << c.name;  // every change but a preset keeps the zone
  }

  RepeatRule chosen({.unit = RepeatUnit::week});
  // Feeds each result into the next toggle. The days end up as 4, 2, 5, 1, 3, which still counts
  // as the workday preset and is described as such.
  for (int day : {4, 2, 5, 1, 3}) chosen = withWeekdayToggled(chosen, day);
  EXPECT_EQ(selectedRepeatPreset(chosen), 1);
  EXPECT_EQ(chosen.describe(), QStringLiteral("Elke werkdag"));
}

TEST(RepeatDialogRules, Labels) {
  struct Case {
    RepeatUnit unit;
    int every;
    QString label;
  };
  // Only 1 takes the singular. The label leaves out the number, which the dialog shows separately.
  const Case cases[] = {
      {RepeatUnit::day, 1, QStringLiteral("dag")},     {RepeatUnit::day, 2, QStringLiteral("dagen")},
      {RepeatUnit::week, 1, QStringLiteral("week")},   {RepeatUnit::week, 5, QStringLiteral("weken")},
      {RepeatUnit::month, 1, QStringLiteral("maand")}, {RepeatUnit::month, 12, QStringLiteral("maanden")}};
  for (const Case& c : cases) EXPECT_EQ(repeatUnitLabel(c.unit, c.every), c.label) << c.every;
  QStringList days;
  // Days are numbered from 1 for Monday to 7 for Sunday, the same numbering as QDate::dayOfWeek().
  for (int day = 1; day <= 7; ++day) days.append(weekdayLabel(day));
  EXPECT_EQ(days.join(u' '), QStringLiteral("ma di wo do vr za zo"));
}

}  // namespace
}  // namespace quorvel
