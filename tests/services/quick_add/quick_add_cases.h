/*
 * Runs tables of quick-add lines through the parser and compares every part of the result, so a
 * row also states what must stay absent. expectTable hands each row to expectParsed with one
 * shared moment, the fixed Wednesday unless a test passes another.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "app/services/local_time.h"
#include "app/services/quick_add_parser.h"
#include "tests/services/clock_zone.h"

// One table row: a line and what it should give. Dates are calendar dates; the record holds their
// local midnight.
namespace quorvel::test {

struct Rule {
  RepeatUnit unit;
  int every;
  // Empty for a repeat that names no weekday, such as "elke 2 weken"; otherwise 1 is Monday and 7
  // is Sunday.
  QList<int> weekdays = {};
};

struct Case {
  const char* line;
  const char* title;
  std::optional<QDate> date = std::nullopt;
  // Minute of the day, so 14:00 is 840; the next field is a duration, where one hour is 60.
  std::optional<int> minute = std::nullopt;
  std::optional<int> minutes = std::nullopt;
  std::optional<Rule> repeat = std::nullopt;
  std::optional<int> priority = std::nullopt;
};

// Wednesday 11 March 2026, 10:15.
inline QDateTime wednesday() { return local(2026, 3, 11, 10, 15); }

inline QDate day(int month, int d, int year = 2026) { return QDate(year, month, d); }

inline void expectParsed(const Case& c, const QDateTime& now) {
  SCOPED_TRACE(std::string("line \"") + c.line + "\" at " + now.toString(Qt::ISODate).toStdString());
  const QuickAdd got = parseQuickAdd(QString::fromUtf8(c.line), now);
  EXPECT_EQ(got.title(), QString::fromUtf8(c.title));
  if (c.date) {
    // A failed ASSERT leaves only this function, so the remaining checks of the row are skipped
    // but expectTable goes on with the next row.
    ASSERT_TRUE(got.date().has_value());
    EXPECT_EQ(*got.date(), localMidnight(*c.date));
    EXPECT_EQ(got.date()->time(), QTime(0, 0));
  } else {
    EXPECT_FALSE(got.date().has_value()) << got.date()->toString(Qt::ISODate).toStdString();
  }
  EXPECT_EQ(got.minute(), c.minute);
  EXPECT_EQ(got.minutes(), c.minutes);
  if (c.repeat) {
    ASSERT_TRUE(got.repeat().has_value());
    EXPECT_EQ(*got.repeat(),
              RepeatRule({.unit = c.repeat->unit, .every = c.repeat->every, .weekdays = c.repeat->weekdays}));
    EXPECT_EQ(got.repeat()->mode(), RepeatBasis::fixed);
    EXPECT_FALSE(got.repeat()->tz().has_value());
  } else {
    EXPECT_FALSE(got.repeat().has_value());
  }
  EXPECT_EQ(got.priority(), c.priority);
}

inline void expectTable(std::initializer_list<Case> cases, const QDateTime& now = wednesday()) {
  for (const Case& c : cases) expectParsed(c, now);
}

}  // namespace quorvel::test
