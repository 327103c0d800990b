#include "app/services/quick_add_parser.h"

#include <gtest/gtest.h>

#include "tests/services/quick_add/quick_add_cases.h"

namespace quorvel {
namespace {

using test::Case;
using test::day;
using test::expectTable;
using test::local;
using test::Rule;
using U = RepeatUnit;

// With now = Wednesday 11 March 2026, 10:15.
TEST(QuickAddParser, ExamplesOfTheLanguage) {
  expectTable({
      {"vrijdag 14:00 kapper 1 uur", "kapper", day(3, 13), 840, 60},
      {"elke maandag 9u stand-up", "stand-up", day(3, 16), 540, {}, Rule{U::week, 1, {1}}},
      {"elke 2 weken sporten", "sporten", day(3, 11), {}, {}, Rule{U::week, 2}},
      {"boodschappen om 9", "boodschappen", day(3, 12), 540},
      {"bellen 10u", "bellen", day(3, 12), 600},
      {"overleg om 14 uur", "overleg", day(3, 11), 840},
      {"10.15 x", "x", day(3, 12), 615},
      {"lezen 1u", "lezen", {}, {}, 60},
      {"verslag 1,5u", "verslag", {}, {}, 90},
      {"1.30 uur lezen", "lezen", {}, {}, 78},
      {"kwartier opruimen", "opruimen", {}, {}, 15},
      {"2m x", "2m x"},
      {"vr rapport", "vr rapport"},
      {"op vr rapport", "rapport", day(3, 13)},
      {"vr 14:00 rapport", "rapport", day(3, 13), 840},
      {"volgende week vrijdag sprint", "sprint", day(3, 20)},
      {"31-2 x", "31-2 x"},
      {"5-3 x", "x", day(3, 5, 2027)},
      {"12 mei 2027 x", "x", day(5, 12, 2027)},
      {"!! belangrijk", "belangrijk", {}, {}, {}, {}, 3},
      {"belangrijk!", "belangrijk!"},
      {"morgen", "morgen"},
      {"morgen 9u", "morgen 9u"},
      {"", ""},
      {"   ", ""},
      {"om 25 x", "om 25 x"},
      {"elke 1 dag x", "elke 1 dag x"},
      {"elke ma x", "elke ma x"},
      {"Morgen Kapper", "Kapper", day(3, 12)},
  });
  expectTable({{"vrijdag x", "x", day(3, 20)}}, local(2026, 3, 13, 9, 0));
  expectTable({{"29-2 x", "x", day(2, 29, 2028)}}, local(2027, 1, 10, 9, 0));
}

TEST(QuickAddParser, RepeatRules) {
  expectTable({
      {"elke dag x", "x", day(3, 11), {}, {}, Rule{U::day, 1}},
      {"elke werkdag x", "x", day(3, 11), {}, {}, Rule{U::week, 1, {1, 2, 3, 4, 5}}},
      {"elke week x", "x", day(3, 11), {}, {}, Rule{U::week, 1}},
      {"elke maand x", "x", day(3, 11), {}, {}, Rule{U::month, 1}},
      {"Elke Vrijdag x", "x", day(3, 13), {}, {}, Rule{U::week, 1, {5}}},
      {"elke donderdag x", "x", day(3, 12), {}, {}, Rule{U::week, 1, {4}}},
      {"elke zondag x", "x", day(3, 15), {}, {}, Rule{U::week, 1, {7}}},
      // Today's weekday means a week later, never today.
      {"elke woensdag x", "x", day(3, 18), {}, {}, Rule{U::week, 1, {3}}},
      {"elke 3 dagen x", "x", day(3, 11), {}, {}, Rule{U::day, 3}},
      {"elke 12 maanden x", "x", day(3, 11), {}, {}, Rule{U::month, 12}},
      {"elke 99 weken x", "x", day(3, 11), {}, {}, Rule{U::week, 99}},
      {"elke 02 weken x", "x", day(3, 11), {}, {}, Rule{U::week, 2}},
      {"x ELKE 2 WEKEN", "x", day(3, 11), {}, {}, Rule{U::week, 2}},
      // Not a repeat: zero, three digits, a singular unit, an abbreviation, nothing after it.
      {"elke 0 dagen x", "elke 0 dagen x"},
      {"elke 100 dagen x", "elke 100 dagen x"},
      {"elke 2 week x", "elke 2 week x"},
      {"elke vrij x", "elke vrij x"},
      {"x elke", "x elke"},
      {"elke jaar x", "elke jaar x"},
      // Only the first repeat counts; an "elke" that is no repeat leaves the next one its turn.
      {"elke dag elke week x", "elke week x", day(3, 11), {}, {}, Rule{U::day, 1}},
      {"elke elke dag x", "elke x", day(3, 11), {}, {}, Rule{U::day, 1}},
      {"elke 2 week elke maand x", "elke 2 week x", day(3, 11), {}, {}, Rule{U::month, 1}},
      // A line that is all repeat keeps itself as the title and nothing else.
      {"elke dag", "elke dag"},
      {"elke 2 weken", "elke 2 weken"},
  });
}

TEST(QuickAddParser, TimesOfDay) {
  expectTable({
      {"x 14:00", "x", day(3, 11), 840},
      {"x 9.30", "x", day(3, 12), 570},
      {"x 9u30", "x", day(3, 12), 570},
      {"x 9U30", "x", day(3, 12), 570},
      {"x 09:05", "x", day(3, 12), 545},
      {"x 23:59", "x", day(3, 11), 1439},
      {"x 0:00", "x", day(3, 12), 0},
      // Rejected candidates consume nothing and the scan goes on.
      {"x 24:00", "x 24:00"},
      {"x 12:60", "x 12:60"},
      {"x 24:00 13:00", "x 24:00", day(3, 11), 780},
      {"x 9:5", "x 9:5"},
      {"x 123:00", "x 123:00"},
      // Only the first time counts.
      {"x 14:00 15:00", "x 15:00", day(3, 11), 840},
      // After "om" a bare hour is enough, and "uur" or "u" after it goes with it.
      {"x om 9", "x", day(3, 12), 540},
      {"x om 0", "x", day(3, 12), 0},
      {"x om 23u", "x", day(3, 11), 1380},
      {"x Om 9 Uur", "x", day(3, 12), 540},
      {"x om 9 u", "x", day(3, 12), 540},
      {"x om 11 h", "x h", day(3, 11), 660},
      {"x om 9:30", "x", day(3, 12), 570},
      {"x om 1u", "x", day(3, 12), 60},
      {"x om 24", "x om 24"},
      {"x om", "x om"},
      {"om x 9u", "om x", day(3, 12), 540},
      // Without "om" only 7u to 23u are times; smaller ones are left as durations.
      {"x 7u", "x", day(3, 12), 420},
      {"x 23u", "x", day(3, 11), 1380},
      {"x 6u", "x", {}, {}, 360},
      {"x 24u", "x", {}, {}, 1440},
      {"x 9", "x 9"},
      // A unit after a clock makes it a duration, or nothing.
      {"x 1.30 uur", "x", {}, {}, 78},
      {"x 9.30 min", "x", {}, {}, 9},
      {"x 14:00 uur", "x 14:00 uur"},
      {"om 14:00", "om 14:00"},
  });
}

TEST(QuickAddParser, Durations) {
  expectTable({
      {"x kwartier", "x", {}, {}, 15},
      {"x halfuur", "x", {}, {}, 30},
      {"x half uur", "x", {}, {}, 30},
      {"x half", "x half"},
      {"x 45min", "x", {}, {}, 45},
      {"x 30m", "x", {}, {}, 30},
      {"x 5m", "x", {}, {}, 5},
      {"x 1h", "x", {}, {}, 60},
      {"x 2 uur", "x", {}, {}, 120},
      {"x 1.5 h", "x", {}, {}, 90},
      {"x 1,5uur", "x", {}, {}, 90},
      {"x 5 minuten", "x", {}, {}, 5},
      {"x 90 MIN", "x", {}, {}, 90},
      {"x 00005m", "x", {}, {}, 5},
      {"x 24 uur", "x", {}, {}, 1440},
      {"x 1440min", "x", {}, {}, 1440},
      // Rounded to whole minutes, halves away from zero, from the exact decimal value.
      {"x 4,5 min", "x", {}, {}, 5},
      {"x 0,125 uur", "x", {}, {}, 8},
      {"x 1,025u", "x", {}, {}, 62},
      {"x 1,0083u", "x", {}, {}, 60},
      // Outside 5..1440 after rounding: not a duration.
      {"x 4,4 min", "x 4,4 min"},
      {"x 1 minuut", "x 1 minuut"},
      {"x 0,0125u", "x 0,0125u"},
      {"x 30 uur", "x 30 uur"},
      {"x 24,01 uur", "x 24,01 uur"},
      {"x 1441min", "x 1441min"},
      // "m" is a unit only inside the word; a number without a unit is text.
      {"x 2,5 m", "x 2,5 m"},
      {"x 1,5", "x 1,5"},
      {"x 1,5,5uur", "x 1,5,5uur"},
      // Only the first duration counts; a rejected one lets a later one through.
      {"x 10min 20min", "x 20min", {}, {}, 10},
      {"x 1 uur 30 min", "x 30 min", {}, {}, 60},
      {"x 2m 20min", "x 2m", {}, {}, 20},
  });
}

TEST(QuickAddParser, Dates) {
  expectTable({
      {"x vandaag", "x", day(3, 11)},
      {"x morgen", "x", day(3, 12)},
      {"x overmorgen", "x", day(3, 13)},
      {"x maandag", "x", day(3, 16)},
      {"x dinsdag", "x", day(3, 17)},
      {"x woensdag", "x", day(3, 18)},
      {"x donderdag", "x", day(3, 12)},
      {"x vrijdag", "x", day(3, 13)},
      {"x zaterdag", "x", day(3, 14)},
      {"x zondag", "x", day(3, 15)},
      // Abbreviations need "op", "volgende"/"komende" or a time in the line.
      {"x op ma", "x", day(3, 16)},
      {"op di x", "x", day(3, 17)},
      {"op wo x", "x", day(3, 18)},
      {"op woe x", "x", day(3, 18)},
      {"op do x", "x", day(3, 12)},
      {"op don x", "x", day(3, 12)},
      {"op vrij x", "x", day(3, 13)},
      {"op za x", "x", day(3, 14)},
      {"op zat x", "x", day(3, 14)},
      {"op zo x", "x", day(3, 15)},
      {"op ZON x", "x", day(3, 15)},
      {"x zo", "x zo"},
      {"x vr 9u", "x", day(3, 13), 540},
      {"volgende vr x", "x", day(3, 13)},
      {"komende vrijdag x", "x", day(3, 13)},
      {"op volgende vrijdag x", "x", day(3, 13)},
      {"volgende week vr x", "x", day(3, 20)},
      {"Komende Week MAANDAG x", "x", day(3, 16)},
      {"volgende week woensdag x", "x", day(3, 18)},
      {"volgende week zondag x", "x", day(3, 22)},
      {"op volgende week vrijdag x", "x", day(3, 20)},
      {"volgende week x", "volgende week x"},
      {"week vrijdag x", "week x", day(3, 13)},
      // Day and month in one word.
      {"12-5 x", "x", day(5, 12)},
      {"12/5/27 x", "x", day(5, 12, 2027)},
      {"12-05-2027 x", "x", day(5, 12, 2027)},
      {"12-5-027 x", "x", day(5, 12, 27)},
      {"11-3 x", "x", day(3, 11)},
      {"10-3 x", "x", day(3, 10, 2027)},
      {"1-1 x", "x", day(1, 1, 2027)},
      {"29-2-2028 x", "x", day(2, 29, 2028)},
      {"29-2 x", "29-2 x"},
      {"31-4 x", "31-4 x"},
      {"29-2-2027 x", "29-2-2027 x"},
      {"13-13 x", "13-13 x"},
      {"0-5 x", "0-5 x"},
      {"32-1 x", "32-1 x"},
      {"12-5-0000 x", "12-5-0000 x"},
      {"12-5-2 x", "12-5-2 x"},
      // Day number and month word, with a four-digit year after it.
      {"12 mei x", "x", day(5, 12)},
      {"12 Mei 2027 x", "x", day(5, 12, 2027)},
      {"12 mei 27 x", "27 x", day(5, 12)},
      {"1 januari x", "x", day(1, 1, 2027)},
      {"11 mrt x", "x", day(3, 11)},
      {"5 sept x", "x", day(9, 5)},
      {"op 12 mei x", "x", day(5, 12)},
      {"31 april x", "31 april x"},
      {"31 april 2027 x", "31 april 2027 x"},
      {"32 mei x", "32 mei x"},
      {"123 mei x", "123 mei x"},
      // Only the first date counts; "op" goes only when directly before the date.
      {"morgen vrijdag x", "vrijdag x", day(3, 12)},
      {"31-2 morgen x", "31-2 x", day(3, 12)},
      {"op x morgen", "op x", day(3, 12)},
  });
}

// A consumed word is gone for every later rule, and neighbours are never skipped over.
TEST(QuickAddParser, PassesConsumeInOrder) {
  expectTable({
      // The repeat takes its weekday before the date pass sees it, so the date is the default.
      {"elke maandag x", "x", day(3, 16), {}, {}, Rule{U::week, 1, {1}}},
      // An explicit date wins over the repeat's weekday.
      {"elke maandag morgen x", "x", day(3, 12), {}, {}, Rule{U::week, 1, {1}}},
      // "week" belongs to the repeat, so the Friday is the next one, not next week's.
      {"elke week vrijdag x", "x", day(3, 13), {}, {}, Rule{U::week, 1}},
      {"volgende elke week vrijdag x", "volgende x", day(3, 13), {}, {}, Rule{U::week, 1}},
      {"elke 2 weken 14:00 x", "x", day(3, 11), 840, {}, Rule{U::week, 2}},
      // An abbreviation after a failed "elke" is a date once the line has a time.
      {"elke vr 9u x", "elke x", day(3, 13), 540},
      // The time takes "uur" away from the duration pass, and declines a clock the duration wants.
      {"x om 9 2 uur", "x", day(3, 12), 540, 120},
      {"morgen om 9 uur 1 uur x", "x", day(3, 12), 540, 60},
      {"x 9u 1u", "x", day(3, 12), 540, 60},
      {"x 1u 9u", "x", day(3, 12), 540, 60},
      {"x 9u 10u", "x", day(3, 12), 540, 600},
      {"x 15 min om 9", "x", day(3, 12), 540, 15},
      // The duration takes the number before a month word.
      {"12 u mei", "mei", {}, {}, 720},
      // A consumed neighbour is absent: "volgende" and "op" stay when the time sits between.
      {"volgende 14:00 vrijdag x", "volgende x", day(3, 13), 840},
      {"op 14:00 vrijdag x", "op x", day(3, 13), 840},
      {"volgende week 14:00 vrijdag x", "volgende week x", day(3, 13), 840},
      // Priority words go wherever they stand, after everything else.
      {"! morgen ! x !!", "x", day(3, 12), {}, {}, {}, 3},
      {"elke dag 9u 30min !", "elke dag 9u 30min !"},
  });
}

TEST(QuickAddParser, DefaultDays) {
  expectTable({
      // A time that is now or already past means tomorrow.
      {"x 10:15", "x", day(3, 12), 615},
      {"x 10:14", "x", day(3, 12), 614},
      {"x 10:16", "x", day(3, 11), 616},
      {"elke dag 10:15 x", "x", day(3, 12), 615, {}, Rule{U::day, 1}},
      {"elke dag 10:16 x", "x", day(3, 11), 616, {}, Rule{U::day, 1}},
      {"elke werkdag 8u x", "x", day(3, 12), 480, {}, Rule{U::week, 1, {1, 2, 3, 4, 5}}},
      // The repeat's weekday decides the day whatever the time.
      {"elke donderdag 23u x", "x", day(3, 12), 1380, {}, Rule{U::week, 1, {4}}},
      {"elke woensdag 23u x", "x", day(3, 18), 1380, {}, Rule{U::week, 1, {3}}},
      // An explicit date keeps a past time on that day.
      {"vandaag 9u x", "x", day(3, 11), 540},
      // A duration or priority alone sets no day.
      {"x 30min", "x", {}, {}, 30},
      {"x !", "x", {}, {}, {}, {}, 3},
  });
}

TEST(QuickAddParser, PriorityAndTitle) {
  expectTable({
      {"x ! !!!", "x", {}, {}, {}, {}, 3},
      {"!x", "!x"},
      {"x !?", "x !?"},
      {"x \xef\xbc\x81", "x \xef\xbc\x81"},  // a full-width "!"
      {"!!", "!!"},
      {"! !!", "! !!"},
      // Words are joined with one space; an all-consumed line keeps its inner spacing.
      {"morgen   a  b", "a b", day(3, 12)},
      {"  morgen  ", "morgen"},
      {"morgen \t 9u", "morgen \t 9u"},
      // Unicode white space splits and trims; capitals never matter but are kept.
      {"morgen\xe3\x80\x80Kapper", "Kapper", day(3, 12)},
      {"\xe2\x80\x83MORGEN kapper\xc2\xa0", "kapper", day(3, 12)},
      {"Kapper MORGEN OM 9 UUR", "Kapper", day(3, 12), 540},
      // A capital dotted I is two characters in lower case: the words after it are still read.
      {"\xc4\xb0zmir \xc4\xb0 MORGEN OM 9 UUR \xc4\xb0", "\xc4\xb0zmir \xc4\xb0 \xc4\xb0", day(3, 12), 540},
      // Only ASCII digits are digits.
      {"x om \xd9\xa9", "x om \xd9\xa9"},
      {"x \xef\xbc\x91\xef\xbc\x94:00", "x \xef\xbc\x91\xef\xbc\x94:00"},
      {"x \xd9\xa1\xd9\xa2-5", "x \xd9\xa1\xd9\xa2-5"},
  });
}

TEST(QuickAddParser, RelativeDaysCrossMonthAndYearEnds) {
  // Thursday 31 December 2026.
  expectTable(
      {
          {"x morgen", "x", day(1, 1, 2027)},
          {"x overmorgen", "x", day(1, 2, 2027)},
          {"x maandag", "x", day(1, 4, 2027)},
          {"x donderdag", "x", day(1, 7, 2027)},
          {"volgende week vrijdag x", "x", day(1, 8, 2027)},
          {"x 9u", "x", day(1, 1, 2027), 540},
          {"elke dag 9u x", "x", day(1, 1, 2027), 540, {}, Rule{U::day, 1}},
          {"x 31-12", "x", day(12, 31)},
          {"x 30-12", "x", day(12, 30, 2027)},
          {"x 1 jan", "x", day(1, 1, 2027)},
      },
      local(2026, 12, 31, 10, 0));
  // Sunday 28 February 2027, then Monday 28 February 2028 (a leap year).
  expectTable(
      {
          {"x morgen", "x", day(3, 1, 2027)},
          {"x overmorgen", "x", day(3, 2, 2027)},
          {"x maandag", "x", day(3, 1, 2027)},
          {"29-2 x", "x", day(2, 29, 2028)},
      },
      local(2027, 2, 28, 12, 0));
  expectTable(
      {
          {"x morgen", "x", day(2, 29, 2028)},
          {"x overmorgen", "x", day(3, 1, 2028)},
          {"29-2 x", "x", day(2, 29, 2028)},
      },
      local(2028, 2, 28, 12, 0));
  // Thursday 30 April 2026, late in the evening.
  expectTable(
      {
          {"x morgen", "x", day(5, 1)},
          {"x overmorgen", "x", day(5, 2)},
          {"x 23:59", "x", day(4, 30), 1439},
          {"x 23:30", "x", day(5, 1), 1410},
      },
      local(2026, 4, 30, 23, 30));
}

// The next given weekday counts from tomorrow; "volgende week" counts from next Monday.
TEST(QuickAddParser, WeekdaysAroundToday) {
  struct Row {
    QDate today;
    QDate wednesday;
    QDate nextWeekWednesday;
    QDate monday;
    QDate nextWeekSunday;
  };
  const Row rows[] = {
      {day(3, 9), day(3, 11), day(3, 18), day(3, 16), day(3, 22)},   // Monday
      {day(3, 10), day(3, 11), day(3, 18), day(3, 16), day(3, 22)},  // Tuesday
      {day(3, 11), day(3, 18), day(3, 18), day(3, 16), day(3, 22)},  // Wednesday
      {day(3, 12), day(3, 18), day(3, 18), day(3, 16), day(3, 22)},  // Thursday
      {day(3, 14), day(3, 18), day(3, 18), day(3, 16), day(3, 22)},  // Saturday
      {day(3, 15), day(3, 18), day(3, 18), day(3, 16), day(3, 22)},  // Sunday
      {day(3, 16), day(3, 18), day(3, 25), day(3, 23), day(3, 29)},  // Monday again
  };
  for (const Row& r : rows) {
    const QDateTime now = local(r.today.year(), r.today.month(), r.today.day(), 10, 15);
    expectTable(
        {
            {"x woensdag", "x", r.wednesday},
            {"x op wo", "x", r.wednesday},
            {"elke woensdag x", "x", r.wednesday, {}, {}, Rule{U::week, 1, {3}}},
            {"volgende week woensdag x", "x", r.nextWeekWednesday},
            {"x maandag", "x", r.monday},
            {"volgende week zondag x", "x", r.nextWeekSunday},
        },
        now);
  }
}

}  // namespace
}  // namespace quorvel
