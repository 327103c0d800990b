/*
 * Pins the conversions between instants, local dates and wall-clock minutes on which the planning
 * code counts. The LocalTime tests cover the zone itself: skipped and repeated hours, the cached
 * zone against Qt's own answers, and a change of zone while running. The DateUtils tests build on
 * that with day and week ranges, minutes of the day, rounding and display text. Expected values
 * branch on amsterdamClock() wherever a clock change shows, because the same cases also run in a
 * zone without one.
 */
#include "app/services/date_utils.h"

#include <gtest/gtest.h>
#include <time.h>

#include "tests/services/clock_zone.h"

namespace quorvel {
namespace {

using test::amsterdamClock;
using test::kFallBack;
using test::kSpringForward;
using test::local;
using test::utc;

// Counts elapsed hours, not wall-clock hours, so midnight to midnight gives 23 or 25 on the days
// the clock changes.
qint64 hoursBetween(const QDateTime& a, const QDateTime& b) { return a.secsTo(b) / 3600; }

TEST(LocalTime, WallTimesAroundTheClockChanges) {
  struct Case {
    QDate date;
    int minute;
    QDateTime amsterdam;  // what the Amsterdam clock shows
    QDateTime plain;      // what a zone without clock changes shows
  };
  // Minute 1440 is midnight of the next date, also across a year's end. On the short day 120 and
  // 180 both give 03:00 in Amsterdam, since 02:00 does not exist there and moves on by the missing
  // hour.
  const Case cases[] = {
      {QDate(2026, 6, 2), 570, local(2026, 6, 2, 9, 30), local(2026, 6, 2, 9, 30)},
      {QDate(2026, 6, 2), 1440, local(2026, 6, 3), local(2026, 6, 3)},
      {QDate(2026, 12, 31), 1440, local(2027, 1, 1), local(2027, 1, 1)},
      // Skipped hour: forward by the gap.
      {kSpringForward, 150, local(2026, 3, 29, 3, 30), local(2026, 3, 29, 2, 30)},
      {kSpringForward, 120, local(2026, 3, 29, 3, 0), local(2026, 3, 29, 2, 0)},
      {kSpringForward, 180, local(2026, 3, 29, 3, 0), local(2026, 3, 29, 3, 0)},
      {kSpringForward, 1440, local(2026, 3, 30), local(2026, 3, 30)},
      {kFallBack, 1440, local(2026, 10, 26), local(2026, 10, 26)},
  };
  for (const Case& c : cases) {
    const QDateTime got = localDateTime(c.date, c.minute);
    // Both columns are built in either zone, but only the one for the running zone is compared.
    const QDateTime& want = amsterdamClock() ? c.amsterdam : c.plain;
    EXPECT_EQ(got.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(got.date(), want.date()) << qPrintable(c.date.toString(Qt::ISODate)) << " " << c.minute;
    EXPECT_EQ(got.time(), want.time()) << qPrintable(c.date.toString(Qt::ISODate)) << " " << c.minute;
  }
}

TEST(LocalTime, RepeatedHourIsItsFirstOccurrence) {
  const QDateTime first = localDateTime(kFallBack, 150);
  EXPECT_EQ(first.time(), QTime(2, 30));
  // The wall clock reads 02:30 twice that night, so only the UTC instant can tell which one was
  // chosen. The first is still at +02:00, which makes it 00:30 UTC; the second would be 01:30 UTC.
  if (amsterdamClock()) {
    EXPECT_EQ(first.toUTC(), utc(2026, 10, 25, 0, 30));
  } else {
    EXPECT_EQ(first.toUTC(), utc(2026, 10, 25, 2, 30));
  }
}

TEST(LocalTime, SkippedWallMinutes) {
  // The pair holds the first minute that is missing and the minute at which the clock goes on:
  // 02:00 and 03:00. A repeated hour skips nothing, so the long day has no pair.
  EXPECT_EQ(skippedWallMinutes(kSpringForward), amsterdamClock() ? std::optional(std::pair{120, 180}) : std::nullopt);
  EXPECT_EQ(skippedWallMinutes(kFallBack), std::nullopt);
  EXPECT_EQ(skippedWallMinutes(QDate(2026, 6, 2)), std::nullopt);
}

TEST(LocalTime, CachedZoneAgreesWithTheLibrary) {
  // Every 7 minutes through 2026, both ways: the wall clock of an instant, and the instant of a
  // local value, in the repeated hours too.
  const qint64 from = utc(2026, 1, 1).toMSecsSinceEpoch();
  const qint64 to = utc(2027, 1, 1).toMSecsSinceEpoch();
  // Steps of 7 minutes do not divide the hour, so the samples drift over its minutes instead of
  // hitting the same ones. ASSERT stops at the first mismatch, where EXPECT could report tens of
  // thousands.
  for (qint64 at = from; at < to; at += 7 * 60'000) {
    const QDateTime library = QDateTime::fromMSecsSinceEpoch(at, Qt::LocalTime);
    const LocalWall wall = localWallAt(at);
    ASSERT_EQ(wall.date, library.date()) << at;
    ASSERT_EQ(wall.minute, wallMinute(library)) << at;
    // In the repeated hour two instants share one date and time, so the way back has to use more
    // than the wall clock to return the right one.
    ASSERT_EQ(instantMsecs(library), at) << at;
  }
}

TEST(LocalTime, RefreshFollowsAZoneChange) {
  const QByteArray was = qgetenv("TZ");
  // The order matters: the variable is set first, tzset makes the C library read it, and only then
  // is the cached zone refreshed.
  const auto useZone = [](const char* zone) {
    qputenv("TZ", zone);
    tzset();
    refreshSystemZone();
  };
  const qint64 july = utc(2026, 7, 1, 12).toMSecsSinceEpoch();
  // In July Havana is at UTC-4 and Tokyo at UTC+9, so 12:00 UTC reads 08:00 and 21:00. The checks
  // use EXPECT so that a failure still reaches the lines that restore the zone.
  useZone("America/Havana");
  EXPECT_EQ(localWallAt(july).minute, 8 * 60);
  useZone("Asia/Tokyo");
  EXPECT_EQ(localWallAt(july).minute, 21 * 60);
  // A rule text instead of a zone name: whatever reads it, the answer is the C library's.
  useZone("XST-5XDT,M4.1.0,M9.1.0");
  EXPECT_EQ(localWallAt(july).minute, wallMinute(QDateTime::fromMSecsSinceEpoch(july, Qt::LocalTime)));
  // POSIX rules count the offset westward: XST-5 is UTC+5, and the summer time in force in July
  // adds an hour, so 12:00 UTC reads 18:00.
  EXPECT_EQ(localWallAt(july).minute, 18 * 60);
  // Later tests in the same process depend on the zone. A null value means TZ was not set, so it
  // is removed again.
  if (was.isNull()) {
    qunsetenv("TZ");
  } else {
    qputenv("TZ", was);
  }
  tzset();
  refreshSystemZone();
}

TEST(DateUtils, DayWindowFollowsTheCalendar) {
  struct Case {
    QDate date;
    int amsterdamHours;
  };
  const Case cases[] = {{QDate(2026, 6, 2), 24}, {kSpringForward, 23}, {kFallBack, 25}};
  for (const Case& c : cases) {
    const auto [start, end] = dayWindow(QDateTime(c.date, QTime(15, 45), Qt::LocalTime));
    EXPECT_EQ(start.date(), c.date);
    EXPECT_EQ(start.time(), QTime(0, 0));
    EXPECT_EQ(end.date(), c.date.addDays(1));
    EXPECT_EQ(end.time(), QTime(0, 0));
    // The day runs from midnight to midnight whatever its length, so adding 24 hours to the start
    // would miss the end on both change days.
    EXPECT_EQ(hoursBetween(start, end), amsterdamClock() ? c.amsterdamHours : 24);
    EXPECT_EQ(end, atMinute(start, 1440));
  }
}

TEST(DateUtils, DateOnlyKeepsTheTimestampsOwnDate) {
  EXPECT_EQ(dateOnly(local(2026, 6, 2, 23, 59, 59)), local(2026, 6, 2));
  // A UTC timestamp names its UTC date; callers convert first when they mean the local one.
  const QDateTime lateUtc = utc(2026, 6, 2, 23, 30);
  // In Amsterdam this instant is already 01:30 on 3 June, yet the result is 2 June.
  EXPECT_EQ(dateOnly(lateUtc).date(), QDate(2026, 6, 2));
  EXPECT_EQ(dateOnly(lateUtc).timeSpec(), Qt::LocalTime);
  EXPECT_EQ(dateOnly(local(2026, 3, 29, 12)), localMidnight(kSpringForward));
}

// Times outside the given day are clamped to 0 or 1440 rather than going negative or running past
// the day.
TEST(DateUtils, MinuteOfDay) {
  const QDateTime day = local(2026, 6, 2);
  struct Case {
    QDateTime t;
    int want;
  };
  const Case cases[] = {
      {local(2026, 6, 1, 23, 59), 0},                                          // previous date
      {local(2026, 6, 3, 0, 0), 1440},                                         // next date
      {local(2026, 6, 2, 0, 0), 0},      {local(2026, 6, 2, 9, 30, 59), 570},  // seconds ignored
      {local(2026, 6, 2, 23, 59), 1439},
  };
  for (const Case& c : cases) EXPECT_EQ(minuteOfDay(c.t, day), c.want) << qPrintable(c.t.toString(Qt::ISODate));
  // UTC input is read in local time.
  EXPECT_EQ(minuteOfDay(utc(2026, 6, 2, 8, 0), day), amsterdamClock() ? 600 : 480);
  // The same instant is 00:30 on the day in Amsterdam but still the previous date in UTC, where it
  // clamps to 0.
  EXPECT_EQ(minuteOfDay(utc(2026, 6, 1, 22, 30), day), amsterdamClock() ? 30 : 0);
  // On the short day, 03:30 local is minute 210 of the wall clock.
  EXPECT_EQ(minuteOfDay(atMinute(local(2026, 3, 29), 150), local(2026, 3, 29)), amsterdamClock() ? 210 : 150);
}

// Midnight stands for a date without a time, and seconds do not change that. So 00:00:30 has no
// time of day, while 00:01 has one.
TEST(DateUtils, HasTimeOfDay) {
  EXPECT_FALSE(hasTimeOfDay(local(2026, 6, 2, 0, 0, 30)));
  EXPECT_TRUE(hasTimeOfDay(local(2026, 6, 2, 0, 1)));
  EXPECT_TRUE(hasTimeOfDay(local(2026, 6, 2, 17, 0)));
  EXPECT_FALSE(hasTimeOfDay(localMidnight(kSpringForward)));
  EXPECT_FALSE(hasTimeOfDay(atMinute(localMidnight(kFallBack), 1440)));
  EXPECT_TRUE(hasTimeOfDay(atMinute(localMidnight(kSpringForward), 120)));
  // Local midnight sent as UTC is still a date without a time.
  EXPECT_FALSE(hasTimeOfDay(local(2026, 6, 2).toUTC()));
}

TEST(DateUtils, SnapAndQuarters) {
  // Snapping goes to the nearest quarter, also below zero: -8 is closer to -15 than to 0. Rounding
  // up leaves an exact quarter alone and turns 607 into 615.
  const std::pair<int, int> snaps[] = {{7, 0}, {8, 15}, {22, 15}, {23, 30}, {0, 0}, {1440, 1440}, {-8, -15}};
  for (auto [in, out] : snaps) EXPECT_EQ(snapMinutes(in), out) << in;
  const std::pair<int, int> ceils[] = {{0, 0}, {1, 15}, {15, 15}, {607, 615}, {1439, 1440}};
  for (auto [in, out] : ceils) EXPECT_EQ(ceilToQuarter(in), out) << in;
}

TEST(DateUtils, FormatPlannedAndClock) {
  // Minutes are not padded, so 125 is "2 u 5", and a whole hour drops them. A duration of 1440
  // stays "24 u", while the clock text below wraps to "00:00".
  const std::pair<int, const char*> planned[] = {{0, "0 min"},   {59, "59 min"}, {60, "1 u"},   {90, "1 u 30"},
                                                 {95, "1 u 35"}, {125, "2 u 5"}, {1440, "24 u"}};
  for (auto [in, out] : planned) EXPECT_EQ(formatPlanned(in), QString::fromUtf8(out)) << in;
  const std::pair<int, const char*> clocks[] = {{570, "09:30"}, {0, "00:00"}, {1439, "23:59"}, {1440, "00:00"}};
  for (auto [in, out] : clocks) EXPECT_EQ(clockText(in), QString::fromUtf8(out)) << in;
}

TEST(DateUtils, WeekStartAndRange) {
  // Weeks start on Monday, so a Sunday belongs to the week that began six days earlier.
  EXPECT_EQ(weekStartOf(local(2026, 6, 7, 18)), local(2026, 6, 1));    // Sunday
  EXPECT_EQ(weekStartOf(local(2026, 6, 1, 15)), local(2026, 6, 1));    // Monday afternoon
  EXPECT_EQ(weekStartOf(local(2026, 3, 29, 12)), local(2026, 3, 23));  // the short Sunday
  const auto [start, end] = weekRange(local(2026, 10, 19));
  EXPECT_EQ(start, local(2026, 10, 19));
  EXPECT_EQ(end, local(2026, 10, 26));
  // The week holds the long Sunday: 7 times 24 plus the repeated hour is 169.
  EXPECT_EQ(hoursBetween(start, end), amsterdamClock() ? 169 : 168);
}

}  // namespace
}  // namespace quorvel
