#include <gtest/gtest.h>

#include "app/services/quick_add_parser.h"
#include "tests/services/quick_add/quick_add_cases.h"

namespace quorvel {
namespace {

using test::amsterdamClock;
using test::local;
using test::utc;
using test::wednesday;

struct Derived {
  const char* line;
  std::optional<QDateTime> startAt;
  std::optional<QDateTime> dueDate;
};

void expectDerived(std::initializer_list<Derived> rows, const QDateTime& now = wednesday()) {
  for (const Derived& r : rows) {
    SCOPED_TRACE(r.line);
    const QuickAdd q = parseQuickAdd(QString::fromUtf8(r.line), now);
    EXPECT_EQ(q.startAt(), r.startAt);
    EXPECT_EQ(q.dueDate(), r.dueDate);
    if (q.startAt()) EXPECT_EQ(q.startAt()->timeSpec(), Qt::LocalTime);
  }
}

TEST(QuickAddDerived, StartAndDueWithAndWithoutRepeat) {
  expectDerived({
      // A timed card is planned, not due.
      {"vrijdag 14:00 kapper", local(2026, 3, 13, 14, 0), std::nullopt},
      {"vrijdag kapper", std::nullopt, local(2026, 3, 13)},
      // A repeating card is due at its start, or on its day.
      {"elke maandag 9u stand-up", local(2026, 3, 16, 9, 0), local(2026, 3, 16, 9, 0)},
      {"elke 2 weken sporten", std::nullopt, local(2026, 3, 11)},
      // No day: nothing derived, whatever else the line held.
      {"lezen 1u", std::nullopt, std::nullopt},
      {"!! lezen", std::nullopt, std::nullopt},
      {"morgen", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  });
}

// A wall time the clock skips lands later by the gap; a repeated one is its first occurrence.
TEST(QuickAddDerived, ClockChanges) {
  const QDateTime saturday = local(2026, 3, 28, 12, 0);
  const QuickAdd timed = parseQuickAdd(QStringLiteral("morgen 2:30 x"), saturday);
  const QuickAdd repeating = parseQuickAdd(QStringLiteral("elke dag 2:30 x"), saturday);
  ASSERT_TRUE(timed.startAt());
  EXPECT_EQ(*timed.date(), local(2026, 3, 29));
  EXPECT_EQ(timed.minute(), 150);
  EXPECT_EQ(timed.startAt()->toUTC(), amsterdamClock() ? utc(2026, 3, 29, 1, 30) : utc(2026, 3, 29, 2, 30));
  EXPECT_EQ(timed.startAt()->time(), amsterdamClock() ? QTime(3, 30) : QTime(2, 30));
  EXPECT_EQ(repeating.date(), timed.date());
  EXPECT_EQ(repeating.dueDate(), timed.startAt());

  const QuickAdd autumn = parseQuickAdd(QStringLiteral("morgen 2:30 x"), local(2026, 10, 24, 12, 0));
  ASSERT_TRUE(autumn.startAt());
  EXPECT_EQ(autumn.startAt()->toUTC(), amsterdamClock() ? utc(2026, 10, 25, 0, 30) : utc(2026, 10, 25, 2, 30));
  // The day after a short or long day still starts at local midnight.
  EXPECT_EQ(parseQuickAdd(QStringLiteral("overmorgen x"), saturday).dueDate(), local(2026, 3, 30));
}

// `now` is read in local time, however it is held.
TEST(QuickAddDerived, NowIsReadInLocalTime) {
  const QDateTime lateUtc = utc(2026, 3, 10, 23, 30);  // 00:30 on the 11th in Amsterdam
  const QuickAdd q = parseQuickAdd(QStringLiteral("x morgen"), lateUtc);
  EXPECT_EQ(q.date(), amsterdamClock() ? local(2026, 3, 12) : local(2026, 3, 11));
  const QuickAdd t = parseQuickAdd(QStringLiteral("x 1:00"), lateUtc);
  EXPECT_EQ(t.date(), local(2026, 3, 11));  // still ahead in Amsterdam, already past in UTC
}

}  // namespace
}  // namespace quorvel
