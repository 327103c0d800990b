/*
 * Feeds oversized, repetitive and random lines to the quick-add parser and checks rules that must
 * hold whatever the input is. The exact tests compare titles and values, while the random ones
 * hand each line to expectSane, which needs no expected answer. The reference day is the same
 * throughout, so relative words such as "morgen" don't depend on the day of the run.
 */
#include <gtest/gtest.h>

#include <random>

#include "app/services/quick_add_parser.h"
#include "tests/services/quick_add/quick_add_cases.h"

namespace quorvel {
namespace {

using test::wednesday;

// What holds for every line: values in range, the title never lost.
void expectSane(const QString& line) {
  const QuickAdd q = parseQuickAdd(line, wednesday());
  const QString trimmed = line.trimmed();
  // Whitespace alone is the one input that may give an empty title.
  if (trimmed.isEmpty()) {
    EXPECT_TRUE(q.title().isEmpty());
  } else {
    EXPECT_FALSE(q.title().isEmpty());
  }
  // Minute of the day: 0 is midnight and 23 * 60 + 59 = 1439 is the last one.
  if (q.minute()) EXPECT_TRUE(*q.minute() >= 0 && *q.minute() <= 1439);
  // A duration, unlike the minute above, runs from 5 minutes to a full day of 1440.
  if (q.minutes()) EXPECT_TRUE(*q.minutes() >= 5 && *q.minutes() <= 1440);
  if (q.priority()) EXPECT_EQ(*q.priority(), 3);
  if (q.date()) EXPECT_TRUE(q.date()->isValid());
  if (q.repeat()) EXPECT_GE(q.repeat()->every(), 1);
  if (q.title() == trimmed) {
    // Either nothing was recognised or everything was: in both cases nothing is carried.
    EXPECT_FALSE(q.date() || q.minute() || q.minutes() || q.repeat() || q.priority()) << qPrintable(line);
  }
}

TEST(QuickAddRobustness, HugeNumbers) {
  // Far too many digits for a built-in integer, so a conversion that wrapped around or clamped
  // would show up as a date, time or duration.
  const QString digits(100'000, u'9');
  for (const QString& line :
       {digits, QStringLiteral("x ") + digits, digits + u'u', QStringLiteral("om ") + digits,
        digits + QStringLiteral(" uur"), QStringLiteral("1,") + digits + u'u', digits + QStringLiteral("-5"),
        QStringLiteral("elke ") + digits + QStringLiteral(" dagen"), digits + QStringLiteral(" mei ") + digits}) {
    const QuickAdd q = parseQuickAdd(line, wednesday());
    // A number that can't be used stays in the title, digit for digit.
    EXPECT_EQ(q.title(), line);
    EXPECT_FALSE(q.date() || q.minute() || q.minutes() || q.repeat());
  }
  // Long fractions are read exactly: just under 5 minutes rounds up to 5; a long zero tail changes nothing.
  EXPECT_EQ(parseQuickAdd(QStringLiteral("x 4,") + digits + QStringLiteral(" min"), wednesday()).minutes(), 5);
  // Just under one minute is below the 5-minute minimum even when rounded up, so no duration is
  // given.
  EXPECT_EQ(parseQuickAdd(QStringLiteral("x 0,") + digits + u'm', wednesday()).minutes(), std::nullopt);
  EXPECT_EQ(parseQuickAdd(QStringLiteral("x 1,") + QString(100'000, u'0') + u'u', wednesday()).minutes(), 60);
  // Leading zeros don't count towards the size of a number: this is still 45.
  EXPECT_EQ(
      parseQuickAdd(QStringLiteral("x ") + QString(100'000, u'0') + QStringLiteral("45min"), wednesday()).minutes(),
      45);
}

TEST(QuickAddRobustness, ManyRepeats) {
  QStringList elke;
  for (int i = 0; i < 10'000; ++i) elke.append(QStringLiteral("elke"));
  const QString line = elke.join(u' ');
  // No "elke" here is followed by something to repeat, so the whole line is title.
  EXPECT_EQ(parseQuickAdd(line, wednesday()).title(), line);
  // Only the last "elke" joins "dag"; the 9,999 before it stay in the title.
  const QuickAdd q = parseQuickAdd(line + QStringLiteral(" dag"), wednesday());
  EXPECT_EQ(q.title(), QStringList(elke.mid(1)).join(u' '));
  EXPECT_TRUE(q.repeat());
  QStringList mixed;
  // Near misses such as hour 25 and a repeat of 0 days, 45,000 words in one line, make the parser
  // give up on a rule and go on many times.
  for (int i = 0; i < 5'000; ++i) mixed.append(QStringLiteral("om 25 op vr elke 0 dagen !x 2m"));
  expectSane(mixed.join(u' '));
}

TEST(QuickAddRobustness, RandomBytesAndCodeUnits) {
  // A fixed seed repeats the same sequence on each run, so a failure can be reproduced with the
  // same standard library.
  std::mt19937 random(20260311);
  std::uniform_int_distribution<int> length(0, 300);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> unit(0, 0xffff);
  for (int i = 0; i < 300; ++i) {
    QByteArray bytes;
    const int n = length(random);
    for (int k = 0; k < n; ++k) bytes.append(char(byte(random)));
    // Invalid UTF-8 turns into replacement characters, while Latin-1 below keeps each byte as its
    // own character, control characters included.
    expectSane(QString::fromUtf8(bytes));
    expectSane(QString::fromLatin1(bytes));
    QString units;
    for (int k = 0; k < n; ++k) units.append(QChar(char16_t(unit(random))));  // lone surrogates too
    expectSane(units);
  }
}

// Random lines from the language's own words hit every rule together.
TEST(QuickAddRobustness, RandomLinesOfTheLanguage) {
  const QStringList vocabulary =
      QStringLiteral(
          "elke dag werkdag week maand maandag vr zo 2 12 99 100 dagen weken maanden om op volgende komende "
          "14:00 9.30 9u30 25:00 9u 1u 7 uur u h min m kwartier half halfuur 1,5 1.30 45min 2m vandaag morgen "
          "overmorgen 12-5 29-2 31-4/2027 12 mei 2027 jan ! !! x! kapper Kapper MORGEN")
          .split(u' ');
  std::mt19937 random(7);
  std::uniform_int_distribution<int> length(0, 12);
  // Both bounds are inclusive, hence the - 1.
  std::uniform_int_distribution<qsizetype> pick(0, vocabulary.size() - 1);
  for (int i = 0; i < 3'000; ++i) {
    QStringList words;
    // Zero words are possible too, which gives the empty line.
    const int n = length(random);
    for (int k = 0; k < n; ++k) words.append(vocabulary[pick(random)]);
    expectSane(words.join(u' '));
  }
}

}  // namespace
}  // namespace quorvel
