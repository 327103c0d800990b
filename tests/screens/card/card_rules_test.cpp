/*
 * Checks the pure decision functions behind the card sheet by calling them directly, with no
 * widgets, server or event loop. Most tests walk a table of cases: a card is built from a few
 * fields, one rule is asked about it, and the answer is compared with a literal, the case's name
 * or input being printed on failure. Rules that produce a change return a CardDetails, in which a
 * new value and the request to remove one are separate members, so the tests check both sides.
 * Dates are built in local time, so the expectations hold in whichever time zone the tests run.
 */
#include "app/screens/card/card_rules.h"

#include <gtest/gtest.h>

#include "app/theme/app_palette.h"

namespace quorvel {
namespace {

// Overwrites any id and title in `fields`, so a case names only the fields its rule reads.
QuorvelCard cardRulesCard(QuorvelCard::Fields fields) {
  fields.id = QStringLiteral("c1");
  fields.title = QStringLiteral("Kaart");
  return QuorvelCard(std::move(fields));
}

// With the hour left out this gives local midnight, which the due date rules treat as a date
// without a time.
QDateTime cardRulesLocal(int y, int m, int d, int h = 0, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min));
}

// The kind and the ring are decided separately. With both an image and a colour the kind is image,
// yet dot 0 is still ringed because the ring looks at the colour text alone. That text must match
// the palette in use exactly: "#5f7ea6" rings dot 3 in light and nothing in dark, and "#5F7EA6"
// rings nothing in either.
TEST(CoverRules, ColourAgainstImageAgainstNone) {
  const QList<QColor>& light = AppPalette::light().boardColors;
  const QList<QColor>& dark = AppPalette::dark().boardColors;
  struct Case {
    const char* name;
    std::optional<QString> color;
    std::optional<QString> image;
    CoverKind kind;
    int ringLight;
    int ringDark;
  };
  const Case cases[] = {
      {"nothing", std::nullopt, std::nullopt, CoverKind::none, -1, -1},
      {"light colour", QStringLiteral("#5f7ea6"), std::nullopt, CoverKind::color, 3, -1},
      {"dark colour", QStringLiteral("#7fa0cc"), std::nullopt, CoverKind::color, -1, 3},
      {"upper-case digits from another client", QStringLiteral("#5F7EA6"), std::nullopt, CoverKind::color, -1, -1},
      {"image", std::nullopt, QStringLiteral("https://x.test/a.png"), CoverKind::image, -1, -1},
      {"both, left by another client", QStringLiteral("#e0643c"), QStringLiteral("https://x.test/a.png"),
       CoverKind::image, 0, -1},
  };
  for (const Case& c : cases) {
    const QuorvelCard card = cardRulesCard({.coverColor = c.color, .coverImageUrl = c.image});
    EXPECT_EQ(coverKind(card), c.kind) << c.name;
    EXPECT_EQ(ringedCoverDot(light, card), c.ringLight) << c.name;
    EXPECT_EQ(ringedCoverDot(dark, card), c.ringDark) << c.name;
  }

  // A cover choice has to replace the other kind, so picking a colour also asks for the image to
  // be removed, without asking for the colour itself to be cleared.
  const CardDetails colour = coverColorChoice(light[0]);
  EXPECT_EQ(colour.coverColor, QStringLiteral("#e0643c"));
  EXPECT_TRUE(colour.clearCoverImageUrl);
  EXPECT_FALSE(colour.clearCoverColor);
  EXPECT_EQ(coverColorChoice(dark[5]).coverColor, QStringLiteral("#c97e5c"));
  const CardDetails none = noCoverChoice();
  EXPECT_TRUE(none.clearCoverColor && none.clearCoverImageUrl);
  EXPECT_FALSE(none.coverColor || none.coverImageUrl);
}

TEST(CoverRules, OnlyParsedWebLinksOfBoundedLengthAreSent) {
  const QString longest = QStringLiteral("https://x.test/") + QString(kCoverLinkMaxLength - 15, u'a');
  const QString bad = QStringLiteral("Alleen een http- of https-link naar een afbeelding werkt.");
  const QString tooLong = QStringLiteral("Deze link is te lang: maximaal 2.048 tekens.");
  struct Case {
    const char* name;
    QString text;
    std::optional<QString> sent;
    QString reason;
  };
  // Blank input is neither sent nor an error: it yields no details and an empty reason. The scheme
  // is matched regardless of case, but the link goes out as typed apart from trimming. The link
  // with a space needs strict parsing, since QUrl's default tolerant mode would encode the space
  // and accept it.
  const Case cases[] = {
      {"empty", QString(), std::nullopt, QString()},
      {"blank", QStringLiteral("   "), std::nullopt, QString()},
      {"https, trimmed", QStringLiteral("  https://x.test/a.png "), QStringLiteral("https://x.test/a.png"), QString()},
      {"http in capitals", QStringLiteral("HTTP://x.test/a"), QStringLiteral("HTTP://x.test/a"), QString()},
      {"at the limit", longest, longest, QString()},
      {"one past the limit", longest + u'a', std::nullopt, tooLong},
      {"file link", QStringLiteral("file:///etc/passwd"), std::nullopt, bad},
      {"script", QStringLiteral("javascript:alert(1)"), std::nullopt, bad},
      {"no scheme", QStringLiteral("x.test/a.png"), std::nullopt, bad},
      {"no host", QStringLiteral("https://"), std::nullopt, bad},
      {"space inside", QStringLiteral("https://x.test/a b.png"), std::nullopt, bad},
  };
  for (const Case& c : cases) {
    const CoverLinkAnswer answer = coverLinkChoice(c.text);
    EXPECT_EQ(answer.reason, c.reason) << c.name;
    // Fatal on a mismatch, because the lines below dereference `details`.
    ASSERT_EQ(answer.details.has_value(), c.sent.has_value()) << c.name;
    if (!c.sent) continue;
    EXPECT_EQ(answer.details->coverImageUrl, c.sent) << c.name;
    EXPECT_TRUE(answer.details->clearCoverColor) << c.name;
    EXPECT_FALSE(answer.details->clearCoverImageUrl) << c.name;
  }
}

TEST(LabelRules, ColourFollowsTheClockAndViewersSeeOnlyTheCardsLabels) {
  const QList<QColor>& light = AppPalette::light().boardColors;
  struct Case {
    const QList<QColor>& colors;
    qint64 now;
    QString color;
  };
  // The index is the clock value modulo the six colours: 6 wraps to 0, 1765878000004 leaves 4, and
  // 9 picks dark colour 3. A plain C++ remainder of -1 would be -1 and index outside the list; the
  // rule must wrap it to 5, the last colour.
  const Case cases[] = {
      {light, 0, QStringLiteral("#e0643c")},  {light, 5, QStringLiteral("#b5603f")},
      {light, 6, QStringLiteral("#e0643c")},  {light, 1765878000004, QStringLiteral("#8b6ca8")},
      {light, -1, QStringLiteral("#b5603f")}, {AppPalette::dark().boardColors, 9, QStringLiteral("#7fa0cc")},
  };
  for (const Case& c : cases) EXPECT_EQ(newLabelColor(c.colors, c.now), c.color) << c.now;

  EXPECT_EQ(newLabelName(QStringLiteral("  Werk ")), QStringLiteral("Werk"));
  EXPECT_EQ(newLabelName(QStringLiteral("   ")), std::nullopt);

  const QList<QuorvelLabel> labels{QuorvelLabel({QStringLiteral("l1"), QStringLiteral("Een"), {}}),
                                   QuorvelLabel({QStringLiteral("l2"), QStringLiteral("Twee"), {}}),
                                   QuorvelLabel({QStringLiteral("l3"), QStringLiteral("Drie"), {}})};
  const QuorvelCard card = cardRulesCard({.labelIds = {QStringLiteral("l3"), QStringLiteral("l1")}});
  // Joining the ids lets one comparison check both which labels are shown and their order.
  auto ids = [](const QList<QuorvelLabel>& shown) {
    QStringList out;
    for (const QuorvelLabel& l : shown) out.append(l.id());
    return out.join(u',');
  };
  // The flag decides between all of the board's labels and just the card's own. Either way the
  // board's order wins: the card holds l3 before l1, but l1 comes out first.
  EXPECT_EQ(ids(shownLabels(labels, card, true)), QStringLiteral("l1,l2,l3"));
  EXPECT_EQ(ids(shownLabels(labels, card, false)), QStringLiteral("l1,l3"));
}

TEST(DueDateRules, TextWithAndWithoutATime) {
  struct Case {
    const char* name;
    QDateTime due;
    QString text;
  };
  // Midnight is judged in local time. The last case holds the same instant in UTC, where both hour
  // and day may differ, and must still read as 16 december without a time.
  const Case cases[] = {
      {"midnight", cardRulesLocal(2026, 12, 16), QStringLiteral("16 december 2026")},
      {"a time", cardRulesLocal(2027, 3, 1, 17, 30), QStringLiteral("1 maart 2027 · 17:30")},
      {"one minute past midnight", cardRulesLocal(2026, 12, 16, 0, 1), QStringLiteral("16 december 2026 · 00:01")},
      {"midnight sent in UTC", cardRulesLocal(2026, 12, 16).toUTC(), QStringLiteral("16 december 2026")},
  };
  for (const Case& c : cases) EXPECT_EQ(dueDateText(c.due), c.text) << c.name;
}

TEST(DueDateRules, RemindersAndClearing) {
  struct Case {
    std::optional<int> lead;
    int selected;
    std::optional<QString> viewer;
  };
  // No reminder and a lead of 0 are different: the first selects pill 0, the second is a real
  // reminder at the due moment and selects pill 1. A lead outside the choices, such as 30, selects
  // no pill and gives a viewer no text.
  const Case cases[] = {
      {std::nullopt, 0, std::nullopt},
      {0, 1, QStringLiteral("Op het moment")},
      {60, 2, QStringLiteral("1 uur ervoor")},
      {1440, 3, QStringLiteral("1 dag ervoor")},
      {30, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    const QuorvelCard card = cardRulesCard({.dueDate = cardRulesLocal(2026, 12, 16), .remindMinutesBefore = c.lead});
    EXPECT_EQ(selectedReminder(card), c.selected) << c.lead.value_or(-1);
    EXPECT_EQ(viewerReminderLabel(card), c.viewer) << c.lead.value_or(-1);
  }
  const CardDetails geen = reminderUpdate(reminderChoices()[0]);
  EXPECT_TRUE(geen.clearRemind);
  EXPECT_FALSE(geen.remindMinutesBefore);
  const CardDetails hour = reminderUpdate(reminderChoices()[2]);
  EXPECT_EQ(hour.remindMinutesBefore, 60);
  EXPECT_FALSE(hour.clearRemind);

  const CardDetails cleared = clearDueDateUpdate();
  EXPECT_TRUE(cleared.clearDueDate && cleared.clearRemind);
  // A repeat rule cannot outlive the due date: applying the clearing update to a repeating card
  // must drop the rule as well as the date and the reminder.
  const QuorvelCard repeating = cardRulesCard({.dueDate = cardRulesLocal(2026, 12, 16),
                                               .remindMinutesBefore = 60,
                                               .repeatRule = RepeatRule({.unit = RepeatUnit::day})});
  const QuorvelCard after = repeating.copyWith(cleared.changes());
  EXPECT_FALSE(after.dueDate());
  EXPECT_FALSE(after.remindMinutesBefore());
  EXPECT_FALSE(after.repeatRule());
}

TEST(DueDateRules, PickedDateAndTime) {
  const QDateTime now = cardRulesLocal(2026, 12, 16, 14);
  const PickerBounds bounds = pickerBounds(now);
  EXPECT_EQ(bounds.first, QDate(2025, 12, 16));
  // The upper bound is 1095 days ahead, not three calendar years; the leap day in 2028 makes it
  // fall on the 15th instead of the 16th.
  EXPECT_EQ(bounds.last, QDate(2029, 12, 15));
  struct Case {
    const char* name;
    std::optional<QDateTime> due;
    QDate initial;
    std::optional<QTime> picked;
    QDateTime sent;  // on 2027-01-05
  };
  // A picked time wins, then the card's present time, then 09:00. A card due at midnight counts as
  // having no time, so it also gets 09:00. Clamping touches only the date the picker opens on: the
  // card from 2020 opens at the lower bound but keeps its 10:00.
  const Case cases[] = {
      {"none, time dismissed", std::nullopt, QDate(2026, 12, 16), std::nullopt, cardRulesLocal(2027, 1, 5, 9)},
      {"at a time, dismissed", cardRulesLocal(2026, 12, 20, 17, 45), QDate(2026, 12, 20), std::nullopt,
       cardRulesLocal(2027, 1, 5, 17, 45)},
      {"at midnight, dismissed", cardRulesLocal(2026, 12, 20), QDate(2026, 12, 20), std::nullopt,
       cardRulesLocal(2027, 1, 5, 9)},
      {"picked time", cardRulesLocal(2026, 12, 20, 17, 45), QDate(2026, 12, 20), QTime(8, 15),
       cardRulesLocal(2027, 1, 5, 8, 15)},
      {"long ago, clamped", cardRulesLocal(2020, 1, 1, 10), bounds.first, std::nullopt, cardRulesLocal(2027, 1, 5, 10)},
      {"far ahead, clamped", cardRulesLocal(2035, 1, 1), bounds.last, std::nullopt, cardRulesLocal(2027, 1, 5, 9)},
  };
  for (const Case& c : cases) {
    const QuorvelCard card = cardRulesCard({.dueDate = c.due});
    EXPECT_EQ(dueInitialDate(card, now), c.initial) << c.name;
    EXPECT_EQ(dueDateUpdate(card, QDate(2027, 1, 5), c.picked).dueDate, c.sent) << c.name;
  }
}

TEST(TemplateName, CutAtEightyUnitsNeverInsideACharacter) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
  const QString a79 = QString(79, u'a');
  struct Case {
    const char* name;
    QString title;
    QString offered;
  };
  // The limit counts UTF-16 units. After 79 letters the emoji fills units 80 and 81, so a cut at
  // 80 would split it and the whole emoji is dropped, leaving 79. After 78 letters it ends exactly
  // at 80 and stays.
  const Case cases[] = {
      {"short", QStringLiteral("Boodschappen"), QStringLiteral("Boodschappen")},
      {"exactly 80", QString(80, u'b'), QString(80, u'b')},
      {"81 cut to 80", QString(81, u'b'), QString(80, u'b')},
      {"emoji across the cut", a79 + emoji + u'z', a79},
      {"emoji just inside", QString(78, u'a') + emoji + u'z', QString(78, u'a') + emoji},
  };
  for (const Case& c : cases) {
    const QString offered = templateNameOffer(c.title);
    EXPECT_EQ(offered, c.offered) << c.name;
    // A trailing high surrogate would be half a character. The emptiness check comes first because
    // back() must not be called on an empty string.
    EXPECT_FALSE(!offered.isEmpty() && offered.back().isHighSurrogate()) << c.name;
  }
  // Blank text and no text at all both come back as no name, so callers have a single case to test
  // for.
  EXPECT_EQ(templateSaveName(QStringLiteral("  Week  ")), QStringLiteral("Week"));
  EXPECT_EQ(templateSaveName(QStringLiteral("   ")), std::nullopt);
  EXPECT_EQ(templateSaveName(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace quorvel
