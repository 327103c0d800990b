/*
 * Checks two small text helpers with tables of input and expected output: one takes the join code
 * out of whatever a user pasted, the other writes a moment as a day and a short Dutch month name.
 */
#include "app/services/invite_code.h"
#include "app/services/date_utils.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Input without a usable code comes back trimmed but otherwise whole, so a bare code passes
// through. An empty join value counts as no code.
TEST(InviteCode, ExtractsTheCodeOfAnInvitationLink) {
  const struct {
    QString input;
    QString expected;
  } cases[] = {
      {"https://quorvel.example/app?join=AB-12cd", "AB-12cd"},
      {"  https://quorvel.example/?board=1&join=XyZ9&x=1 \n", "XyZ9"},
      {"https://quorvel.example/?join=first&join=second", "first"},
      {"https://quorvel.example/?join=ab_cd", "ab"},  // the code stops at other characters
      {"https://quorvel.example/?rejoin=AAA", "https://quorvel.example/?rejoin=AAA"},
      {"https://quorvel.example/?join=", "https://quorvel.example/?join="},
      {"join=ABC", "join=ABC"},  // needs "?" or "&" before it
      {"  k3y-C0de  ", "k3y-C0de"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(extractInviteCode(c.input), c.expected) << qPrintable(c.input);
}

// The UTC row is 00:30 on the 15th in Amsterdam, so converting to local time first would give "15
// mrt" there. An invalid moment gives an empty text.
TEST(ShortDate, UsesTheMomentsOwnFields) {
  const struct {
    QDateTime moment;
    QString expected;
  } cases[] = {
      {QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::LocalTime), "1 jan"},
      {QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::LocalTime), "14 mrt"},
      {QDateTime(QDate(2026, 5, 9), QTime(8, 0), Qt::LocalTime), "9 mei"},
      {QDateTime(QDate(2026, 12, 31), QTime(23, 59), Qt::LocalTime), "31 dec"},
      // Late on the 14th in UTC stays the 14th, whatever the local date is.
      {QDateTime(QDate(2026, 3, 14), QTime(23, 30), Qt::UTC), "14 mrt"},
      {QDateTime(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(shortDate(c.moment), c.expected);
}

}  // namespace
}  // namespace quorvel
