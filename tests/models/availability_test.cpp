/*
 * Checks how a week of availability windows is read from JSON, looked up by weekday or date,
 * copied, compared and written back. Days run from 1 for Monday to 7 for Sunday, and a day off is
 * an empty optional. Reading and building differ for an absent day: JSON without it gives the
 * default window, while a value built without it has that day off.
 */
#include "app/models/availability.h"
#include "tests/models/json_cases.h"

#include <QSet>

namespace quorvel {
namespace {

using test::expectReadError;
using test::Json;
using test::parse;

// Minutes from midnight: 540 is 9 × 60 and 1260 is 21 × 60. It is the window defaultAvailability
// gives each weekday.
const AvailabilityWindow nineToNine{540, 1260};

TEST(AvailabilityReading, ListsAreWindowsOtherValuesDaysOffMissingDaysTheDefault) {
  // Day 1 is a window, 2 and 3 are off, 4 to 7 are absent and get the default, and 8 is ignored.
  // The text "vrij" is not kept: it is written back as null.
  const Availability read = Availability::fromJson(parse(R"({"1": [480, 1020], "2": null, "3": "vrij", "8": [0, 1]})"));
  EXPECT_EQ(read.forWeekday(1), (AvailabilityWindow{480, 1020}));
  EXPECT_EQ(read.forWeekday(2), std::nullopt);
  EXPECT_EQ(read.forWeekday(3), std::nullopt);
  for (int day = 4; day <= 7; ++day) EXPECT_EQ(read.forWeekday(day), nineToNine) << day;
  EXPECT_EQ(read.days().size(), 7);
  EXPECT_EQ(read.toJson().dump(), R"({"1":[480,1020],"2":null,"3":null,"4":[540,1260],"5":[540,1260],)"
                                  R"("6":[540,1260],"7":[540,1260]})");
  // Elements after the second are ignored, and 1440, the end of the day, is a valid bound.
  EXPECT_EQ(Availability::fromJson(parse(R"({"5": [0, 1440, 99]})")).forWeekday(5), (AvailabilityWindow{0, 1440}));
  EXPECT_EQ(Availability::fromJson(parse("{}")), defaultAvailability());
}

TEST(AvailabilityReading, AWindowNeedsTwoIntegers) {
  // Too few elements, a fraction, a string, a null, and a number beyond the 32-bit range are
  // refused, and the error names the day's key.
  for (const char* text : {R"({"1": [480]})", R"({"1": []})", R"({"1": [480.5, 1020]})", R"({"1": [480, "1020"]})",
                           R"({"1": [null, 1020]})", R"({"1": [480, 5000000000]})"}) {
    SCOPED_TRACE(text);
    expectReadError([&] { Availability::fromJson(parse(text)); }, "1");
  }
  expectReadError([] { Availability::fromJson(parse("[]")); }, "");
}

TEST(AvailabilityLookup, WeekdaysOutsideTheWeekGiveNone) {
  // Sunday gets a window of its own, so a lookup that lands on the wrong day shows.
  const Availability a = defaultAvailability().withDay(7, AvailabilityWindow{600, 720});
  EXPECT_EQ(a.forWeekday(0), std::nullopt);
  EXPECT_EQ(a.forWeekday(8), std::nullopt);
  EXPECT_EQ(a.forWeekday(-1), std::nullopt);
  // 2025-06-08 is a Sunday; a day is taken as the timestamp is held.
  EXPECT_EQ(a.forDay(QDateTime(QDate(2025, 6, 8), QTime(23, 0), Qt::LocalTime)), (AvailabilityWindow{600, 720}));
  // In a zone ahead of UTC this moment is already Monday by the local clock. Getting Sunday's
  // window shows that no conversion takes place.
  EXPECT_EQ(a.forDay(QDateTime(QDate(2025, 6, 8), QTime(23, 30), Qt::UTC)), (AvailabilityWindow{600, 720}));
  EXPECT_EQ(a.forDay(QDateTime(QDate(2025, 6, 9), QTime(0, 0), Qt::LocalTime)), nineToNine);
}

TEST(AvailabilityCopy, WithDayLeavesTheReceiverAlone) {
  const Availability base = defaultAvailability();
  const Availability off = base.withDay(3, std::nullopt);
  EXPECT_EQ(off.forWeekday(3), std::nullopt);
  EXPECT_EQ(base.forWeekday(3), nineToNine);
  EXPECT_EQ(off.forWeekday(2), nineToNine);
  EXPECT_EQ(off.days().size(), 7);
  // A day outside 1 to 7 gives back an equal value rather than an error.
  EXPECT_EQ(base.withDay(9, std::nullopt), base);
  EXPECT_EQ(off.toJson()["3"], nullptr);
}

TEST(AvailabilityEquality, SameSevenWindowsAreEqualAndHashAlike) {
  Availability::Days days;
  for (int day = 1; day <= 7; ++day) days.insert(day, nineToNine);
  const Availability built(days);
  EXPECT_EQ(built, defaultAvailability());
  EXPECT_EQ(qHash(built), qHash(defaultAvailability()));

  // Keys outside the week play no part; a missing weekday counts as a day off.
  Availability::Days extra = days;
  extra.insert(0, AvailabilityWindow{1, 2});
  EXPECT_EQ(Availability(extra), built);
  Availability::Days missing = days;
  missing.remove(4);
  EXPECT_EQ(Availability(missing), built.withDay(4, std::nullopt));

  EXPECT_NE(built.withDay(1, AvailabilityWindow{540, 1200}), built);
  EXPECT_NE(built.withDay(1, std::nullopt), built);
  // The first two are equal and collapse into one, which leaves two of the three.
  const QSet<Availability> set{built, defaultAvailability(), built.withDay(2, std::nullopt)};
  EXPECT_EQ(set.size(), 2);
}

TEST(AvailabilityWriting, RoundTrips) {
  // Covers a full day, a day off and default days, and goes through text rather than a Json value.
  const Availability a = defaultAvailability().withDay(1, AvailabilityWindow{0, 1440}).withDay(6, std::nullopt);
  EXPECT_EQ(Availability::fromJson(Json::parse(a.toJson().dump())), a);
  // A value built without all days still writes seven keys.
  EXPECT_EQ(Availability().toJson().dump(), R"({"1":null,"2":null,"3":null,"4":null,"5":null,"6":null,"7":null})");
}

}  // namespace
}  // namespace quorvel
