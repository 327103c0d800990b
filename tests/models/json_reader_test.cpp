/*
 * Checks how text and JSON values become C++ values: which timestamps parse and in which time spec
 * they are held, which numbers pass as integers, and which key an error names. Plain timestamps
 * depend on the process's time zone, so two of the timestamp tests put a LocalZone in force before
 * calling parseTimestamp. The kind tests wrap parsed JSON in a JsonReader and let expectReadError
 * check that a refused value is reported under its own key.
 */
#include "app/models/json_reader.h"
#include "tests/models/json_cases.h"
#include "tests/support/local_zone.h"

#include <QTimeZone>

#include <ctime>
#include <optional>

namespace quorvel {
namespace {

using test::expectReadError;
using test::Json;
using test::LocalZone;
using test::parse;

// The zone of the test command, and one whose clock springs forward at midnight.
const char* const kZones[] = {nullptr, "America/Havana"};

TEST(JsonReaderTimestamps, ZonedTextIsHeldInUtcAndPlainTextInLocalTime) {
  for (const char* zone : kZones) {
    SCOPED_TRACE(zone ? zone : "the test command's zone");
    std::optional<LocalZone> local;
    // Must come before the table below, whose Qt::LocalTime entries depend on the zone in force.
    if (zone) local.emplace(zone);

    const struct {
      const char* text;
      Qt::TimeSpec spec;
      QDateTime expected;  // as held
    } cases[] = {
        {"2025-06-02T08:00:00Z", Qt::UTC, QDateTime(QDate(2025, 6, 2), QTime(8, 0), Qt::UTC)},
        {"2025-06-02T08:00:00.123Z", Qt::UTC, QDateTime(QDate(2025, 6, 2), QTime(8, 0, 0, 123), Qt::UTC)},
        {"2025-06-02T10:00:00+02:00", Qt::UTC, QDateTime(QDate(2025, 6, 2), QTime(8, 0), Qt::UTC)},
        {"2025-06-01T23:30:00-05:00", Qt::UTC, QDateTime(QDate(2025, 6, 2), QTime(4, 30), Qt::UTC)},
        {"2025-06-02T08:00:00", Qt::LocalTime, QDateTime(QDate(2025, 6, 2), QTime(8, 0), Qt::LocalTime)},
        {"2025-06-02", Qt::LocalTime, QDateTime(QDate(2025, 6, 2), QTime(0, 0), Qt::LocalTime)},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      const std::optional<QDateTime> parsed = JsonReader::parseTimestamp(QString::fromLatin1(c.text));
      ASSERT_TRUE(parsed);
      // Comparing two QDateTimes compares moments, so 08:00 UTC equals 10:00 at +02:00. Spec, date
      // and time are therefore checked on their own: 23:30 at -05:00 must be held as 04:30 UTC on
      // the next day.
      EXPECT_EQ(parsed->timeSpec(), c.spec);
      EXPECT_EQ(parsed->date(), c.expected.date());
      EXPECT_EQ(parsed->time(), c.expected.time());
      EXPECT_EQ(*parsed, c.expected);
    }
  }
}

TEST(JsonReaderTimestamps, AWallTimeTheClockSkipsIsAsFarAfterTheGapAsItIsIntoIt) {
  const struct {
    const char* zone;
    const char* text;
    // Given in UTC, where no hour is skipped. Amsterdam goes from 02:00 to 03:00, so 02:30 is 30
    // minutes into the gap and reads as 03:30 at +02:00, which is 01:30 UTC.
    QDateTime expected;
  } cases[] = {
      {"Europe/Amsterdam", "2025-03-30T02:30:00", QDateTime(QDate(2025, 3, 30), QTime(1, 30), Qt::UTC)},
      {"Europe/Amsterdam", "2025-03-30T02:00:00.250", QDateTime(QDate(2025, 3, 30), QTime(1, 0, 0, 250), Qt::UTC)},
      // Forward at midnight: 00:00 becomes 01:00.
      {"America/Havana", "2025-03-09T00:30:00", QDateTime(QDate(2025, 3, 9), QTime(5, 30), Qt::UTC)},
      {"America/Havana", "2025-03-09T00:00:00", QDateTime(QDate(2025, 3, 9), QTime(5, 0), Qt::UTC)},
      {"America/Havana", "2025-03-09", QDateTime(QDate(2025, 3, 9), QTime(5, 0), Qt::UTC)},
      {"America/Santiago", "2025-09-07T00:59:59", QDateTime(QDate(2025, 9, 7), QTime(4, 59, 59), Qt::UTC)},
      {"Asia/Beirut", "2025-03-30T00:30:00", QDateTime(QDate(2025, 3, 29), QTime(22, 30), Qt::UTC)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.text);
    const LocalZone local(c.zone);
    const std::optional<QDateTime> parsed = JsonReader::parseTimestamp(QString::fromLatin1(c.text));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(parsed->toUTC(), c.expected);
  }
}

TEST(JsonReaderTimestamps, AWallTimeTheClockSkipsIsStillRead) {
  // 02:30 on 30 March 2025 does not exist in Amsterdam; it is the moment 2.5 hours after the
  // day began, here and in UTC alike.
  const std::optional<QDateTime> parsed = JsonReader::parseTimestamp("2025-03-30T02:30:00");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->timeSpec(), Qt::LocalTime);
  // 9000 seconds after midnight is 02:30 in UTC, but 03:30 on Amsterdam's clock, which skips an
  // hour.
  EXPECT_EQ(*parsed, QDate(2025, 3, 30).startOfDay().addSecs(9000));
  EXPECT_FALSE(JsonReader::parseTimestamp("2025-03-30T02:30:00ZZ"));
}

TEST(JsonReaderTimestamps, TextThatIsNoDateIsRefused) {
  for (const char* text : {"morgen", "", "2025-13-01T00:00:00Z", "2025-02-30", "08:00", " 2025-06-02T08:00:00Z",
                           "2025-06-02T08:00:00+02:00Z", "2025-06-02T25:00:00"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(JsonReader::parseTimestamp(QString::fromLatin1(text)));
  }
}

TEST(JsonReaderKinds, IntegersAreNumbersWithoutAFractionThatFitAnInt) {
  // The JSON parser keeps 30.0 and 1e2 as floating point, so integer() refuses them although they
  // are whole. 2147483648 is one past the largest 32-bit int, and 18446744073709551615 does not
  // even fit a signed 64-bit integer.
  const Json json = parse(R"({"a": 30, "b": 30.0, "c": -4, "d": 2147483648,
                              "e": 18446744073709551615, "f": 1e2, "g": "30"})");
  const JsonReader reader(json);
  EXPECT_EQ(reader.integer("a"), 30);
  EXPECT_EQ(reader.integer("c"), -4);
  expectReadError([&] { reader.integer("b"); }, "b");
  expectReadError([&] { reader.integer("d"); }, "d");
  expectReadError([&] { reader.integer("e"); }, "e");
  expectReadError([&] { reader.integer("f"); }, "f");
  expectReadError([&] { reader.integer("g"); }, "g");
  EXPECT_EQ(reader.number("a"), 30.0);
  EXPECT_EQ(reader.number("f"), 100.0);
}

TEST(JsonReaderKinds, TruncationGoesTowardsZeroAndRefusesWhatNoIntHolds) {
  // 1e300 and -3e9 lie outside int's range, where a plain cast from double is undefined behaviour,
  // so they must fail before any conversion.
  const Json json = parse(R"({"a": 2.9, "b": -2.9, "c": 7, "d": 1e300, "e": -3e9, "f": true})");
  const JsonReader reader(json);
  EXPECT_EQ(reader.truncated("a"), 2);
  EXPECT_EQ(reader.truncated("b"), -2);
  EXPECT_EQ(reader.truncated("c"), 7);
  expectReadError([&] { reader.truncated("d"); }, "d");
  expectReadError([&] { reader.truncated("e"); }, "e");
  expectReadError([&] { reader.truncated("f"); }, "f");
}

TEST(JsonReaderKinds, ListElementsOfTheWrongKindNameTheirPlace) {
  const Json json = parse(R"({"texts": ["a", 2], "numbers": [1, "2"], "none": null, "no": {}})");
  const JsonReader reader(json);
  // Elements count from 0, so the 2 in second place is "texts.1". The second argument tells
  // whether the list is required: with false, null or a missing key gives an empty list, but an
  // object still fails.
  expectReadError([&] { reader.textList("texts", false); }, "texts.1");
  expectReadError([&] { reader.integerList("numbers", false); }, "numbers.1");
  EXPECT_TRUE(reader.textList("none", false).isEmpty());
  EXPECT_TRUE(reader.textList("missing", false).isEmpty());
  expectReadError([&] { reader.textList("none", true); }, "none");
  expectReadError([&] { reader.textList("no", false); }, "no");
}

TEST(JsonReadError, ItNamesTheKeyWithItsPath) {
  const JsonReadError error = JsonReadError("color", "missing").within("label_list.2");
  EXPECT_EQ(error.key(), "label_list.2.color");
  EXPECT_STREQ(error.what(), "Cannot read \"label_list.2.color\": missing");
}

}  // namespace
}  // namespace quorvel
