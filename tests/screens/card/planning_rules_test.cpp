/*
 * Checks the functions that turn a card's planning fields into chip choices, picker starting
 * points, button labels and read-only rows, and turn the answers back into updates. The tests run
 * without widgets or a server: each builds a card or a plain value, calls a function and compares
 * the result, mostly row by row from a table. The current time is passed in as `now`, so results
 * that depend on today stay fixed. Updates distinguish a field that is left alone from one that is
 * sent empty, and several checks depend on that difference.
 */
#include "app/screens/card/planning_rules.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Overwrites whatever id and title the caller gave, so a case names just the planning fields it is
// about.
QuorvelCard planningRulesCard(QuorvelCard::Fields fields) {
  fields.id = QStringLiteral("c1");
  fields.title = QStringLiteral("Kaart");
  return QuorvelCard(std::move(fields));
}

// Without a time spec QDateTime takes the date and time as local time, so the expected dates and
// labels below hold in whatever zone the tests run.
QDateTime planningRulesLocal(int y, int m, int d, int h = 0, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min));
}

TEST(PlanningChips, DurationChoicesAndTheClearingTap) {
  struct Case {
    std::optional<int> minutes;
    QList<int> chips;
  };
  // The card's own minutes are merged in ascending order: 25 lands between 15 and 30, and 200 goes
  // at the end. A value that is already a fixed choice, such as 30, is not listed twice.
  const Case cases[] = {
      {std::nullopt, {15, 30, 45, 60, 90, 120}},
      {30, {15, 30, 45, 60, 90, 120}},
      {25, {15, 25, 30, 45, 60, 90, 120}},
      {200, {15, 30, 45, 60, 90, 120, 200}},
  };
  // -1 stands for "no duration" in the failure text, since an empty optional has no number to
  // print.
  for (const Case& c : cases) EXPECT_EQ(durationChips(c.minutes), c.chips) << c.minutes.value_or(-1);

  struct Tap {
    std::optional<int> current;
    int tapped;
    std::optional<int> sent;
  };
  // Tapping the value the card already has gives an empty choice, which clears the field; another
  // value replaces it. So 3 on 3 sends nothing as value, while 3 on 1 sends 3.
  const Tap taps[] = {{std::nullopt, 2, 2}, {1, 3, 3}, {3, 3, std::nullopt}, {45, 45, std::nullopt}, {45, 30, 30}};
  for (const Tap& t : taps) EXPECT_EQ(chipChoice(t.current, t.tapped).value(), t.sent) << t.tapped;
}

TEST(PlanningDuration, AnswerReadsDecimalDigitsWithinBounds) {
  EXPECT_EQ(durationFieldText(45), QStringLiteral("45"));
  EXPECT_EQ(durationFieldText(std::nullopt), QString());
  struct Case {
    QString text;
    std::optional<int> minutes;
  };
  // Numbers are clamped and not refused: 3 becomes 5 and 2000 becomes 1440. Four hundred nines fit
  // no integer type, yet must still count as too large and give 1440, not as unreadable. A sign, a
  // comma, a hex prefix or a unit makes the whole text unreadable, even when digits follow or
  // precede it.
  const Case cases[] = {
      {QStringLiteral("45"), 45},
      {QStringLiteral("  90 "), 90},
      {QStringLiteral("3"), 5},
      {QStringLiteral("0"), 5},
      {QStringLiteral("2000"), 1440},
      {QStringLiteral("1440"), 1440},
      {QStringLiteral("+60"), std::nullopt},
      {QStringLiteral("-20"), std::nullopt},
      {QStringLiteral("007"), 7},
      {QString(400, u'9'), 1440},
      {QStringLiteral("-") + QString(400, u'9'), std::nullopt},
      {QString(), std::nullopt},
      {QStringLiteral("   "), std::nullopt},
      {QStringLiteral("abc"), std::nullopt},
      {QStringLiteral("0x1e"), std::nullopt},
      {QStringLiteral("1,5"), std::nullopt},
      {QStringLiteral("12 min"), std::nullopt},
      {QStringLiteral("-"), std::nullopt},
      {QString::fromUtf8("\xD9\xA3"), std::nullopt},  // an Arabic-Indic three
  };
  // Cutting the text to 20 characters keeps the 400-digit cases from flooding the failure output.
  for (const Case& c : cases) EXPECT_EQ(durationAnswer(c.text), c.minutes) << c.text.left(20).toStdString();
}

TEST(PlanningStart, PickersAndTheButton) {
  // The start picker's range hangs on this day: 365 days back is 16 December 2025, and 1095 days
  // ahead is 15 December 2029, one day short of three years because of 29 February 2028.
  const QDateTime now = planningRulesLocal(2026, 12, 16, 14);
  struct Case {
    const char* name;
    std::optional<QDateTime> start;
    std::optional<QDateTime> due;
    QDate initialDate;
    QTime initialTime;
    QString label;
  };
  // The picker opens on the start date, else the due date, else today. A date outside the range is
  // moved to its nearest end: 1 December 2025 opens on 16 December 2025. The time and the label
  // are not moved along, so that label still reads 1 December. A due date lends its day but not
  // its time: due at 17:00 still opens at 09:00.
  const Case cases[] = {
      {"nothing", std::nullopt, std::nullopt, QDate(2026, 12, 16), QTime(9, 0), QStringLiteral("Inplannen")},
      {"due only", std::nullopt, planningRulesLocal(2026, 12, 20, 17), QDate(2026, 12, 20), QTime(9, 0),
       QStringLiteral("Inplannen")},
      {"start first", planningRulesLocal(2026, 12, 18, 9, 30), planningRulesLocal(2026, 12, 20), QDate(2026, 12, 18),
       QTime(9, 30), QStringLiteral("vr 18 dec. · 09:30")},
      {"start long ago", planningRulesLocal(2025, 12, 1, 8), std::nullopt, QDate(2025, 12, 16), QTime(8, 0),
       QStringLiteral("ma 1 dec. · 08:00")},
      {"start far ahead", planningRulesLocal(2030, 1, 1, 10), std::nullopt, QDate(2029, 12, 15), QTime(10, 0),
       QStringLiteral("di 1 jan. · 10:00")},
      {"start sent in UTC", planningRulesLocal(2026, 12, 18, 9, 30).toUTC(), std::nullopt, QDate(2026, 12, 18),
       QTime(9, 30), QStringLiteral("vr 18 dec. · 09:30")},
  };
  for (const Case& c : cases) {
    const QuorvelCard card = planningRulesCard({.dueDate = c.due, .startAt = c.start});
    EXPECT_EQ(startInitialDate(card, now), c.initialDate) << c.name;
    EXPECT_EQ(startInitialTime(card), c.initialTime) << c.name;
    EXPECT_EQ(startButtonLabel(card), c.label) << c.name;
  }
  EXPECT_EQ(startUpdate(QDate(2027, 1, 5), QTime(7, 45)).startAt->value(), planningRulesLocal(2027, 1, 5, 7, 45));
  const CardDetails cleared = clearStartUpdate();
  // Clearing needs two levels: startAt must be present, so that the field is sent, and its inner
  // value empty, so that it is sent as nothing. An absent startAt would leave the old start in
  // place.
  ASSERT_TRUE(cleared.startAt);
  EXPECT_FALSE(cleared.startAt->value());
}

TEST(PlanningRepeat, AnswerSetsOrRemovesTheRuleAndDatesACardWithoutDueDate) {
  const QDateTime now = planningRulesLocal(2026, 12, 16, 14, 5);
  const RepeatRule daily({.unit = RepeatUnit::day});
  struct Case {
    const char* name;
    std::optional<QDateTime> due;
    std::optional<RepeatRule> rule;
    std::optional<QDateTime> sentDue;
  };
  // Here sentDue is what the update carries, not what the card ends up with. Only a rule on a card
  // without a due date adds one: midnight of today, although `now` is 14:05. Stopping the repeat
  // never invents a date.
  const Case cases[] = {
      {"rule, no due date", std::nullopt, daily, planningRulesLocal(2026, 12, 16)},
      {"rule, due date kept", planningRulesLocal(2026, 12, 20, 9), daily, std::nullopt},
      {"stop, no due date", std::nullopt, std::nullopt, std::nullopt},
      {"stop, due date kept", planningRulesLocal(2026, 12, 20, 9), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const CardDetails details = repeatUpdate(planningRulesCard({.dueDate = c.due}), c.rule, now);
    // The repeat field is present even when the rule is removed, because removal is sent as an
    // empty value. It must be asserted first, since the next line dereferences it.
    ASSERT_TRUE(details.repeat) << c.name;
    EXPECT_EQ(details.repeat->value(), c.rule) << c.name;
    EXPECT_EQ(details.dueDate, c.sentDue) << c.name;
    EXPECT_FALSE(details.clearDueDate) << c.name;
  }
  EXPECT_EQ(repeatButtonLabel(planningRulesCard({})), QStringLiteral("Herhalen"));
  EXPECT_EQ(repeatButtonLabel(planningRulesCard({.repeatRule = daily})), QStringLiteral("Elke dag"));
}

TEST(PlanningReadOnly, OnlyFilledFieldsInOrder) {
  // Joins the rows into one string, so a missing row, an extra row and a wrong order all fail the
  // same comparison.
  auto texts = [](const QuorvelCard& card) {
    QStringList out;
    for (const PlanningRowText& row : readOnlyPlanningRows(card)) out.append(row.title + u'=' + row.text);
    return out.join(u'|');
  };
  EXPECT_EQ(texts(planningRulesCard({})), QString());
  // The card holds every field a row can come from in this test, which fixes the full order.
  // Ninety minutes reads as hours with a decimal comma, 1,5 u, and the numeric priority and energy
  // come out as words.
  EXPECT_EQ(
      texts(planningRulesCard({.durationMinutes = 90,
                               .startAt = planningRulesLocal(2026, 12, 18, 9, 30),
                               .priority = 3,
                               .energy = 1,
                               .repeatRule = RepeatRule({.unit = RepeatUnit::week, .every = 2})})),
      QStringLiteral("Duur=1,5 u|Starttijd=vr 18 dec. · 09:30|Prioriteit=Hoog|Energie=Laag|Herhalen=Elke 2 weken"));
  EXPECT_EQ(texts(planningRulesCard({.energy = 2})), QStringLiteral("Energie=Normaal"));
}

}  // namespace
}  // namespace quorvel
