/*
 * Checks the three snooze choices with their labels and the short Dutch dates beside them. The
 * dates are counted from a reference time passed in, so the real clock plays no part, or from the
 * card's own date when that is later.
 */
#include "app/screens/common/snooze_menu_items.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(SnoozeMenuItems, ThreeDatesFromTheReferenceTime) {
  struct Case {
    const char* name;
    QDateTime reference;
    QString tomorrow;
    QString weekend;
    QString nextWeek;
  };
  // Friday's tomorrow and weekend are the same Saturday. On a Saturday, even at midnight sharp,
  // the weekend is a week away: from the 19th it is the 26th. On Sunday the 27th, tomorrow and
  // next week are both Monday the 28th.
  const Case cases[] = {
      {"Monday", QDateTime(QDate(2026, 12, 14), QTime(10, 0)), QStringLiteral("di 15 dec."),
       QStringLiteral("za 19 dec."), QStringLiteral("ma 21 dec.")},
      {"Friday", QDateTime(QDate(2026, 12, 18), QTime(23, 59)), QStringLiteral("za 19 dec."),
       QStringLiteral("za 19 dec."), QStringLiteral("ma 21 dec.")},
      {"Saturday", QDateTime(QDate(2026, 12, 19), QTime(0, 0)), QStringLiteral("zo 20 dec."),
       QStringLiteral("za 26 dec."), QStringLiteral("ma 21 dec.")},
      {"Sunday, across the year", QDateTime(QDate(2026, 12, 27), QTime(12, 0)), QStringLiteral("ma 28 dec."),
       QStringLiteral("za 2 jan."), QStringLiteral("ma 28 dec.")},
  };
  for (const Case& c : cases) {
    const QList<SnoozeMenuItem> items = snoozeMenuItems(c.reference);
    // Stops the test here on a wrong count, because the lines below index the list.
    ASSERT_EQ(items.size(), 3) << c.name;
    EXPECT_EQ(items[0].choice, Snooze::tomorrow);
    EXPECT_EQ(items[1].choice, Snooze::weekend);
    EXPECT_EQ(items[2].choice, Snooze::nextWeek);
    EXPECT_EQ(items[0].label, QStringLiteral("Morgen"));
    EXPECT_EQ(items[1].label, QStringLiteral("Dit weekend"));
    EXPECT_EQ(items[2].label, QStringLiteral("Volgende week"));
    EXPECT_EQ(items[0].dateText, c.tomorrow) << c.name;
    EXPECT_EQ(items[1].dateText, c.weekend) << c.name;
    EXPECT_EQ(items[2].dateText, c.nextWeek) << c.name;
  }
}

// The menu shows the dates the snooze will set: from a deadline on Wednesday 23 December,
// "Volgende week" is Monday 28, not Monday 21.
TEST(SnoozeMenuItems, DatesCountFromTheCardsOwnDateWhenThatIsLater) {
  // Counted from the 14th, these would be the 15th, 19th and 21st.
  const QList<SnoozeMenuItem> items =
      snoozeMenuItems(QDateTime(QDate(2026, 12, 14), QTime(10, 0)), QDateTime(QDate(2026, 12, 23), QTime(17, 0)));
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0].dateText, QStringLiteral("do 24 dec."));
  EXPECT_EQ(items[1].dateText, QStringLiteral("za 26 dec."));
  EXPECT_EQ(items[2].dateText, QStringLiteral("ma 28 dec."));
}

}  // namespace
}  // namespace quorvel
