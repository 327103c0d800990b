/*
 * Checks how a repeat rule is read from JSON, written back, compared, copied and put into Dutch
 * words. Reading cases start from one weekly object and swap a single key through with, so a
 * failure points at that key; the other cases build rules directly. The two ways in differ:
 * fromJson sorts the weekdays, while a rule built directly keeps the given order, and writing,
 * comparing and describing then cope with that order themselves. The tests share only constants,
 * so they can run in any order.
 */
#include "app/models/repeat_rule.h"
#include "tests/models/json_cases.h"

#include <QSet>

namespace quorvel {
namespace {

using test::expectKeyCases;
using test::expectReadError;
using test::Json;
using test::parse;
using test::with;

// The weekdays stand out of order, so a read that did not sort would give 5, 1, 3. mode and tz are
// absent, which lets the same object show the defaults: mode becomes fixed and no tz is written
// back.
const Json weeklyJson = parse(R"({"unit": "week", "every": 1, "weekdays": [5, 1, 3]})");

// Passes the weekdays on unsorted and leaves tz at its default, so order and duplicates reach the
// rule just as a case lists them.
RepeatRule rule(RepeatUnit unit, int every, QList<int> weekdays = {}, RepeatBasis mode = RepeatBasis::fixed) {
  return RepeatRule({.unit = unit, .every = every, .weekdays = weekdays, .mode = mode});
}

TEST(RepeatRuleReading, WeekdaysAreSortedAndModeIsLenient) {
  const RepeatRule read = RepeatRule::fromJson(with(weeklyJson, "tz", "Europe/Amsterdam"));
  EXPECT_EQ(read.unit(), RepeatUnit::week);
  EXPECT_EQ(read.every(), 1);
  EXPECT_EQ(read.weekdays(), (QList<int>{1, 3, 5}));
  EXPECT_EQ(read.mode(), RepeatBasis::fixed);
  EXPECT_EQ(read.tz(), "Europe/Amsterdam");
  // Sorting does not remove duplicates: 2, 2, 1 becomes 1, 2, 2.
  EXPECT_EQ(RepeatRule::fromJson(with(weeklyJson, "weekdays", {2, 2, 1})).weekdays(), (QList<int>{1, 2, 2}));

  // The match on mode is exact and case-sensitive. Another spelling, an unknown word, null, an
  // absent key or a number falls back to fixed without failing the rule, unlike the strict keys in
  // the next test.
  const struct {
    Json mode;
    RepeatBasis expected;
  } modes[] = {{"after_completion", RepeatBasis::afterCompletion},
               {"fixed", RepeatBasis::fixed},
               {"After_Completion", RepeatBasis::fixed},
               {"weeklyJson", RepeatBasis::fixed},
               {nullptr, RepeatBasis::fixed},
               {"<missing>", RepeatBasis::fixed},
               {1, RepeatBasis::fixed}};
  for (const auto& c : modes) {
    SCOPED_TRACE(c.mode.dump());
    EXPECT_EQ(RepeatRule::fromJson(with(weeklyJson, "mode", c.mode)).mode(), c.expected);
  }
}

// The flag in each case says whether reading must fail. No value is converted to fit: 1.5 is not
// cut to 1 for every, and the text "2" is not taken as a number. A null weekdays or tz is
// accepted, but a wrong type in either still fails.
TEST(RepeatRuleReading, UnitEveryWeekdaysAndTzAreStrict) {
  for (const char* unit : {"day", "week", "month"})
    EXPECT_NO_THROW(RepeatRule::fromJson(with(weeklyJson, "unit", unit)));
  expectKeyCases(weeklyJson,
                 {
                     {"unit", "year", true},
                     {"unit", "Week", true},
                     {"unit", "<missing>", true},
                     {"unit", 1, true},
                     {"every", "<missing>", true},
                     {"every", 1.5, true},
                     {"every", "2", true},
                     {"weekdays", nullptr, false},
                     {"weekdays", "1,3", true},
                     {"tz", nullptr, false},
                     {"tz", 2, true},
                 },
                 [](const Json& j) { RepeatRule::fromJson(j); });
  // The error path counts list items from zero, so 2.5 as the second weekday is reported as
  // weekdays.1.
  expectReadError([] { RepeatRule::fromJson(with(weeklyJson, "weekdays", {1, 2.5})); }, "weekdays.1");
}

TEST(RepeatRuleWriting, KeysInOrderAndOptionalKeysLeftOut) {
  const RepeatRule read = RepeatRule::fromJson(weeklyJson);
  // Comparing dumped text rather than objects pins the key order too. mode is written even though
  // the input had none, while the absent tz stays out.
  EXPECT_EQ(read.toJson().dump(), R"({"unit":"week","every":1,"weekdays":[1,3,5],"mode":"fixed"})");
  // An empty weekday list is left out of the output altogether, not written as an empty array.
  const RepeatRule built({.unit = RepeatUnit::month,
                          .every = 2,
                          .weekdays = {},
                          .mode = RepeatBasis::afterCompletion,
                          .tz = "Europe/Amsterdam"});
  EXPECT_EQ(built.toJson().dump(), R"({"unit":"month","every":2,"mode":"after_completion","tz":"Europe/Amsterdam"})");
  // toJson sorts for the output only: 7, 2 is written as 2, 7, yet the rule still holds 7, 2
  // afterwards.
  const RepeatRule unsorted = rule(RepeatUnit::week, 1, {7, 2});
  EXPECT_EQ(unsorted.toJson().dump(), R"({"unit":"week","every":1,"weekdays":[2,7],"mode":"fixed"})");
  EXPECT_EQ(unsorted.weekdays(), (QList<int>{7, 2})) << "writing leaves the rule as built";
  EXPECT_EQ(RepeatRule::fromJson(Json::parse(built.toJson().dump())), built);
}

TEST(RepeatRuleEquality, ComparesByValueWithoutTz) {
  // These two differ in weekday order and in tz, and neither difference counts for equality.
  const RepeatRule a({.unit = RepeatUnit::week, .every = 1, .weekdays = {3, 1}, .tz = "A"});
  const RepeatRule b({.unit = RepeatUnit::week, .every = 1, .weekdays = {1, 3}, .tz = "B"});
  EXPECT_EQ(a, b);
  // Equal rules must hash alike, with any seed, or a QSet could keep both of them. A hash that
  // took in tz or the raw weekday order would break this.
  EXPECT_EQ(qHash(a), qHash(b));
  EXPECT_EQ(qHash(a, 7), qHash(b, 7));
  // Order is ignored but repeats are not: 1, 1, 3 and 1, 3 are different rules, although describe
  // may word such rules the same.
  EXPECT_NE(rule(RepeatUnit::week, 1, {1, 1, 3}), rule(RepeatUnit::week, 1, {1, 3}));
  EXPECT_NE(rule(RepeatUnit::week, 1), rule(RepeatUnit::week, 2));
  EXPECT_NE(rule(RepeatUnit::week, 1), rule(RepeatUnit::day, 1));
  EXPECT_NE(rule(RepeatUnit::day, 1), rule(RepeatUnit::day, 1, {}, RepeatBasis::afterCompletion));
  // Three rules go in and two remain, because a and b count as one.
  const QSet<RepeatRule> set{a, b, rule(RepeatUnit::day, 1)};
  EXPECT_EQ(set.size(), 2);
}

TEST(RepeatRuleCopy, AbsentKeepsAndTzIsKept) {
  const RepeatRule base({.unit = RepeatUnit::week,
                         .every = 2,
                         .weekdays = {1},
                         .mode = RepeatBasis::afterCompletion,
                         .tz = "Europe/Amsterdam"});
  // An empty set of changes gives an equal rule. Equality leaves out tz, so tz needs its own
  // check.
  const RepeatRule same = base.copyWith({});
  EXPECT_EQ(same, base);
  EXPECT_EQ(same.tz(), "Europe/Amsterdam");
  // An empty weekday list is a given value, not an absent one, so it clears the weekdays; leaving
  // the field out, as in the last check of this test, keeps them. tz is not among the changes here
  // and carries over.
  const RepeatRule changed =
      base.copyWith({.unit = RepeatUnit::day, .every = 3, .weekdays = QList<int>{}, .mode = RepeatBasis::fixed});
  EXPECT_EQ(changed.unit(), RepeatUnit::day);
  EXPECT_EQ(changed.every(), 3);
  EXPECT_TRUE(changed.weekdays().isEmpty());
  EXPECT_EQ(changed.mode(), RepeatBasis::fixed);
  EXPECT_EQ(changed.tz(), "Europe/Amsterdam");
  EXPECT_EQ(base.copyWith({.every = 5}).weekdays(), QList<int>{1});
}

// Weekdays run from 1 for ma to 7 for zo, and are named in that order without repeats, so 7, 6
// reads as za en zo. Only a weekly rule with every 1 gets the short forms: all seven days give
// Elke dag, 1 to 5 give Elke werkdag. With every 2 the days are listed, since a short form would
// lose the interval. Day and month rules, and rules that count from completion, ignore the
// weekdays.
TEST(RepeatRuleDescription, DutchTexts) {
  const RepeatBasis after = RepeatBasis::afterCompletion;
  const struct {
    RepeatRule rule;
    const char* expected;
  } cases[] = {
      {rule(RepeatUnit::week, 1, {1, 2, 3, 4, 5, 6, 7}), "Elke dag"},
      {rule(RepeatUnit::week, 1, {7, 6, 5, 4, 3, 2, 1, 1}), "Elke dag"},
      {rule(RepeatUnit::week, 1, {1, 2, 3, 4, 5}), "Elke werkdag"},
      {rule(RepeatUnit::week, 1, {5, 4, 3, 2, 1}), "Elke werkdag"},
      {rule(RepeatUnit::week, 2, {1, 2, 3, 4, 5}), "Elke 2 weken op ma, di, wo, do en vr"},
      {rule(RepeatUnit::week, 2, {1, 2, 3, 4, 5, 6, 7}), "Elke 2 weken op ma, di, wo, do, vr, za en zo"},
      {rule(RepeatUnit::week, 1, {3, 3}), "Elke week op wo"},
      {rule(RepeatUnit::week, 1, {3}), "Elke week op wo"},
      {rule(RepeatUnit::week, 1, {7, 6}), "Elke week op za en zo"},
      {rule(RepeatUnit::week, 1, {1, 3, 5}), "Elke week op ma, wo en vr"},
      {rule(RepeatUnit::week, 1, {1, 2, 3, 4, 6}), "Elke week op ma, di, wo, do en za"},
      {rule(RepeatUnit::week, 1), "Elke week"},
      {rule(RepeatUnit::week, 3), "Elke 3 weken"},
      {rule(RepeatUnit::day, 1), "Elke dag"},
      {rule(RepeatUnit::day, 3), "Elke 3 dagen"},
      {rule(RepeatUnit::day, 1, {1, 2}), "Elke dag"},
      {rule(RepeatUnit::month, 1), "Elke maand"},
      {rule(RepeatUnit::month, 2), "Elke 2 maanden"},
      {rule(RepeatUnit::month, 1, {1}), "Elke maand"},
      {rule(RepeatUnit::day, 1, {}, after), "1 dag na afronden"},
      {rule(RepeatUnit::day, 4, {}, after), "4 dagen na afronden"},
      {rule(RepeatUnit::week, 1, {}, after), "1 week na afronden"},
      {rule(RepeatUnit::week, 2, {1, 3}, after), "2 weken na afronden"},
      {rule(RepeatUnit::month, 1, {}, after), "1 maand na afronden"},
      {rule(RepeatUnit::month, 6, {}, after), "6 maanden na afronden"},
      // Numbers that name no weekday are left out rather than shown.
      {rule(RepeatUnit::week, 1, {0, 3, 9}), "Elke week op wo"},
      {rule(RepeatUnit::week, 2, {0, 8}), "Elke 2 weken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.rule.describe(), QString::fromUtf8(c.expected));
  }
}

}  // namespace
}  // namespace quorvel
