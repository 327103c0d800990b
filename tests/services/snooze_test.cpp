#include "app/services/snooze.h"
#include "tests/services/clock_zone.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::local;

TEST(Snooze, DaysAroundTheWeekendAndTheEndOfAMonth) {
  const struct {
    QDateTime now;
    QDate tomorrow, weekend, nextWeek;
  } cases[] = {
      // Wednesday
      {local(2026, 3, 11, 15, 20), {2026, 3, 12}, {2026, 3, 14}, {2026, 3, 16}},
      // Saturday: the next Saturday
      {local(2026, 3, 14, 9), {2026, 3, 15}, {2026, 3, 21}, {2026, 3, 16}},
      // Sunday: six days to Saturday
      {local(2026, 3, 15, 23, 59), {2026, 3, 16}, {2026, 3, 21}, {2026, 3, 16}},
      // Monday: the Monday a week later
      {local(2026, 3, 16), {2026, 3, 17}, {2026, 3, 21}, {2026, 3, 23}},
      // Saturday at the end of February
      {local(2026, 2, 28, 12), {2026, 3, 1}, {2026, 3, 7}, {2026, 3, 2}},
      // Friday before a month-ending Saturday
      {local(2026, 1, 30, 18), {2026, 1, 31}, {2026, 1, 31}, {2026, 2, 2}},
      // Thursday at the end of the year
      {local(2026, 12, 31, 22), {2027, 1, 1}, {2027, 1, 2}, {2027, 1, 4}},
      // Saturday before the clocks go back: two days of 49 hours
      {local(2026, 10, 24, 23, 30), {2026, 10, 25}, {2026, 10, 31}, {2026, 10, 26}},
      // Saturday before the clocks go forward
      {local(2026, 3, 28, 1), {2026, 3, 29}, {2026, 4, 4}, {2026, 3, 30}},
  };
  for (const auto& c : cases) {
    const QString at = c.now.toString(Qt::ISODate);
    const struct {
      Snooze choice;
      QDate expected;
    } choices[] = {{Snooze::tomorrow, c.tomorrow}, {Snooze::weekend, c.weekend}, {Snooze::nextWeek, c.nextWeek}};
    for (const auto& choice : choices) {
      const QDateTime day = snoozeDay(choice.choice, c.now);
      EXPECT_EQ(day, local(choice.expected.year(), choice.expected.month(), choice.expected.day()))
          << qPrintable(at) << " choice " << int(choice.choice) << " gave " << qPrintable(day.toString(Qt::ISODate));
    }
  }
}

// Counted from the later of today and the card's own date: no choice moves a card earlier.
TEST(Snooze, CountsFromTheCardsOwnDateWhenThatIsLater) {
  const QDateTime monday = local(2026, 12, 14, 10);
  const struct {
    const char* name;
    std::optional<QDateTime> cardDate;
    QDate tomorrow, weekend, nextWeek;
  } cases[] = {
      {"no date", std::nullopt, {2026, 12, 15}, {2026, 12, 19}, {2026, 12, 21}},
      {"overdue", local(2026, 12, 2, 17), {2026, 12, 15}, {2026, 12, 19}, {2026, 12, 21}},
      {"today, later on", local(2026, 12, 14, 23), {2026, 12, 15}, {2026, 12, 19}, {2026, 12, 21}},
      {"Wednesday 23", local(2026, 12, 23, 9), {2026, 12, 24}, {2026, 12, 26}, {2026, 12, 28}},
      {"Saturday 19, in UTC", local(2026, 12, 19, 0, 30).toUTC(), {2026, 12, 20}, {2026, 12, 26}, {2026, 12, 21}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(snoozeDay(Snooze::tomorrow, monday, c.cardDate).date(), c.tomorrow);
    EXPECT_EQ(snoozeDay(Snooze::weekend, monday, c.cardDate).date(), c.weekend);
    EXPECT_EQ(snoozeDay(Snooze::nextWeek, monday, c.cardDate).date(), c.nextWeek);
    if (c.cardDate) EXPECT_GT(snoozeDay(Snooze::tomorrow, monday, c.cardDate), *c.cardDate);
  }
  // The card's own date is the later of its deadline and its start.
  EXPECT_EQ(snoozeCardDate(local(2026, 12, 23), local(2026, 12, 21, 9)), local(2026, 12, 23));
  EXPECT_EQ(snoozeCardDate(local(2026, 12, 23), local(2026, 12, 24, 9)), local(2026, 12, 24, 9));
  EXPECT_EQ(snoozeCardDate(std::nullopt, local(2026, 12, 24, 9)), local(2026, 12, 24, 9));
  EXPECT_EQ(snoozeCardDate(std::nullopt, std::nullopt), std::nullopt);
}

TEST(Snooze, TakesTodayFromTheLocalDateOfAUtcNow) {
  // Local 00:30 on the 12th may still be the 11th in UTC.
  const QDateTime now = local(2026, 3, 12, 0, 30).toUTC();
  EXPECT_EQ(snoozeDay(Snooze::tomorrow, now), local(2026, 3, 13));
}

TEST(Snooze, OnDayLikeKeepsTheLocalTimeOfDay) {
  const QDateTime day = local(2026, 3, 14);
  EXPECT_EQ(onDayLike(day, std::nullopt), local(2026, 3, 14));
  EXPECT_EQ(onDayLike(day, local(2026, 1, 2, 14, 45, 59)), local(2026, 3, 14, 14, 45));
  // A UTC reference counts by its local clock time.
  EXPECT_EQ(onDayLike(day, local(2026, 1, 2, 8, 15).toUTC()), local(2026, 3, 14, 8, 15));
  // The reference's milliseconds go too.
  EXPECT_EQ(onDayLike(day, local(2026, 1, 2, 8, 15).addMSecs(999)), local(2026, 3, 14, 8, 15));
}

TEST(Snooze, OnDayLikeNeverGivesAnInvalidMomentOnTheSpringForwardDay) {
  const QDateTime moved = onDayLike(local(2026, 3, 29), local(2026, 3, 1, 2, 30));
  ASSERT_TRUE(moved.isValid());
  EXPECT_EQ(moved.date(), QDate(2026, 3, 29));
  if (local(2026, 3, 29, 2, 30).isValid()) {
    EXPECT_EQ(moved, local(2026, 3, 29, 2, 30));  // no gap in this zone
  } else {
    EXPECT_EQ(moved.time(), QTime(3, 30));
  }
}

}  // namespace
}  // namespace quorvel
