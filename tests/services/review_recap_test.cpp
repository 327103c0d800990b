/*
 * Checks how a week of raw entries becomes totals, and how those totals become recap slides and a
 * text to copy. The helpers build JSON with UTC times, review sends it through
 * ReviewData::fromJson and buildWeekReview, and the result goes to buildRecap and recapText. Days
 * are indexed from Monday = 0 to Sunday = 6 and follow the local calendar, not UTC. The slide
 * tests match exact Dutch wording, so a change of text in the recap code has to be made here as
 * well.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/services/recap.h"
#include "app/services/review_stats.h"
#include "tests/services/clock_zone.h"

namespace quorvel {
namespace {

using nlohmann::json;
using test::amsterdamClock;
using test::local;

// Local midnight at the start of the week that the tests use unless they pass another Monday.
const QDateTime kMonday = local(2026, 6, 1);

// Takes a local time and writes it in UTC, so the code under test has to convert back before it
// can pick a day.
std::string iso(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs).toStdString(); }

json done(const QDateTime& at) { return {{"id", "d"}, {"title", "Klaar"}, {"completed_at", iso(at)}}; }
// The length is in seconds here, while planned entries below use minutes.
json session(const QDateTime& at, int seconds) {
  return {{"card_id", "c"}, {"title", "Focus"}, {"started_at", iso(at)}, {"seconds", seconds}};
}
json planned(const QDateTime& at, std::optional<int> minutes, bool completed) {
  json entry{{"id", "p"}, {"title", "Gepland"}, {"start_at", iso(at)}, {"completed", completed}};
  // Left out entirely rather than written as null, which makes the entry fall back on the default
  // length.
  if (minutes) entry["duration_minutes"] = *minutes;
  return entry;
}
// The title doubles as the id, so each title may appear once in a list.
json postponed(const char* title, int count) {
  return {{"id", title}, {"title", title}, {"postponed_count", count}, {"board_id", "b"}};
}

// Goes through the JSON reader instead of filling the structs, so field names and date parsing are
// tested along with the sums.
WeekReview review(json completed, json planned = json::array(), json sessions = json::array(),
                  json postponed = json::array(), const QDateTime& monday = kMonday) {
  const json data{{"completed", completed}, {"planned", planned}, {"sessions", sessions}, {"postponed", postponed}};
  return buildWeekReview(ReviewData::fromJson(data), monday);
}

// Makes a week with the given number of completions per day, Monday first.
WeekReview withDone(std::array<int, 7> byDay) {
  json completed = json::array();
  for (int i = 0; i < 7; ++i) {
    // Noon keeps each entry well away from midnight; i = 0 is 1 June, the Monday, and i = 6 is 7
    // June.
    for (int n = 0; n < byDay[size_t(i)]; ++n) completed.push_back(done(local(2026, 6, 1 + i, 12)));
  }
  return review(completed);
}

// Reduces slides to their kind names, so that a failure prints a readable list of which slides
// came and in what order.
std::vector<QString> kinds(const std::vector<RecapSlide>& slides) {
  std::vector<QString> out;
  for (const RecapSlide& s : slides) out.push_back(toString(s.kind));
  return out;
}

TEST(ReviewStats, CountsByLocalDay) {
  // The entries sit on both edges of the week: 1 June 00:30 and 7 June 23:59 belong to it, 31 May
  // 23:59 and 8 June 00:00 don't.
  const WeekReview r = review(
      json::array({done(local(2026, 6, 1, 0, 30)),  // Sunday 22:30 in UTC, Monday here
                   done(local(2026, 6, 7, 23, 59)), done(local(2026, 6, 8, 0, 0)), done(local(2026, 5, 31, 23, 59))}),
      json::array({planned(local(2026, 6, 2, 9), std::nullopt, true), planned(local(2026, 6, 3, 9), 45, false),
                   planned(local(2026, 6, 8, 9), 60, true), planned(local(2026, 5, 31, 9), 60, true)}),
      json::array({session(local(2026, 6, 2, 10), 600), session(local(2026, 6, 2, 15), 300),
                   session(local(2026, 6, 8, 10), 900)}),
      json::array({postponed("Belasting", 4)}));
  EXPECT_EQ(r.week, kMonday);
  EXPECT_EQ(r.doneByDay, (std::array<int, 7>{1, 0, 0, 0, 0, 0, 1}));
  // Both Tuesday sessions add up, 600 + 300 = 900; the one on 8 June is outside the week.
  EXPECT_EQ(r.focusSecondsByDay, (std::array<qint64, 7>{0, 900, 0, 0, 0, 0, 0}));
  // An entry without a duration counts as 30 minutes, so 30 + 45 = 75. The two 60-minute entries
  // fall outside the week.
  EXPECT_EQ(r.plannedMinutes, 75);
  // Only the completed entry counts here, with its default of 30 minutes.
  EXPECT_EQ(r.plannedDoneMinutes, 30);
  EXPECT_EQ(r.completedTotal(), 2);
  EXPECT_EQ(r.spentSeconds(), 900);
  ASSERT_EQ(r.postponed.size(), 1);
  EXPECT_EQ(r.postponed[0].title(), "Belasting");
  EXPECT_FALSE(r.isEmpty());
  EXPECT_TRUE(review(json::array()).isEmpty());
}

TEST(ReviewStats, WeeksAroundTheClockChanges) {
  // The week of the short Sunday: a completion late on that Sunday is still day 6.
  const WeekReview spring = review(json::array({done(local(2026, 3, 29, 23, 30)), done(local(2026, 3, 30, 0, 10))}),
                                   json::array(), json::array(), json::array(), local(2026, 3, 23));
  // Counting blocks of 24 hours from Monday would go wrong here: with a 23-hour Sunday, 00:10 on
  // the next Monday is only 6 days, 23 hours and 10 minutes later and would land on day 6 too.
  EXPECT_EQ(spring.doneByDay, (std::array<int, 7>{0, 0, 0, 0, 0, 0, 1}));
  // The reverse case: with a 25-hour Sunday, 23:30 is 7 days and 30 minutes after Monday's
  // midnight, yet still day 6. The completion at exactly 00:00 on Monday is day 0.
  const WeekReview autumn = review(json::array({done(local(2026, 10, 25, 23, 30)), done(local(2026, 10, 19, 0, 0))}),
                                   json::array(), json::array(), json::array(), local(2026, 10, 19));
  EXPECT_EQ(autumn.doneByDay, (std::array<int, 7>{1, 0, 0, 0, 0, 0, 1}));
}

TEST(ReviewStats, BestDay) {
  // On a tie the earlier day wins, here Tuesday over Wednesday.
  EXPECT_EQ(bestDay(withDone({0, 2, 2, 0, 0, 0, 0})), 1);
  EXPECT_EQ(bestDay(withDone({0, 0, 0, 0, 0, 0, 3})), 6);
  // Without completions there is no best day, rather than day 0.
  EXPECT_EQ(bestDay(withDone({0, 0, 0, 0, 0, 0, 0})), std::nullopt);
}

TEST(Recap, Headline) {
  // Both ends of the middle ranges are tested: 1 to 4, then 5 to 11, and 12 starts the highest
  // one.
  const std::pair<int, const char*> cases[] = {{0, "Een stille week"}, {1, "Rustig aan"},      {4, "Rustig aan"},
                                               {5, "Een goede week"},  {11, "Een goede week"}, {12, "Wat een week"}};
  for (auto [count, want] : cases) {
    EXPECT_EQ(weekHeadline(withDone({count, 0, 0, 0, 0, 0, 0})), QString::fromUtf8(want)) << count;
  }
}

TEST(Recap, RangeAndDayNames) {
  // Within one month the name appears once, at the end; across two months each date gets its own.
  EXPECT_EQ(weekRangeText(local(2026, 3, 2)), QString::fromUtf8("2 – 8 mrt."));
  EXPECT_EQ(weekRangeText(local(2027, 1, 25)), QString::fromUtf8("25 – 31 jan."));
  EXPECT_EQ(weekRangeText(local(2025, 1, 27)), QString::fromUtf8("27 jan. – 2 feb."));
  // The year is left out even when the week runs into the next one.
  EXPECT_EQ(weekRangeText(local(2026, 12, 28)), QString::fromUtf8("28 dec. – 3 jan."));
  // The week of the short Sunday still ends on that Sunday, the 29th.
  EXPECT_EQ(weekRangeText(local(2026, 3, 23)), QString::fromUtf8("23 – 29 mrt."));
  EXPECT_EQ(dayName(kMonday, 0), "maandag");
  EXPECT_EQ(dayName(kMonday, 6), "zondag");
  // The text form carries the type name as a prefix, which is why the slide lists below are
  // spelled that way.
  EXPECT_EQ(toString(RecapKind::bestDay), "RecapKind.bestDay");
}

TEST(Recap, EmptyWeek) {
  const WeekReview empty = review(json::array());
  const auto slides = buildRecap(empty);
  // Intro and outro are there even when nothing happened; the slides between them depend on the
  // data.
  EXPECT_EQ(kinds(slides), (std::vector<QString>{"RecapKind.intro", "RecapKind.outro"}));
  EXPECT_EQ(slides[0].title, "Een stille week");
  EXPECT_EQ(slides[0].caption, QString::fromUtf8("1 – 7 jun."));
  // No value at all, as opposed to a 0 that would be displayed.
  EXPECT_EQ(slides[0].value, std::nullopt);
  EXPECT_EQ(slides[1].title, "Tot volgende week");
  EXPECT_EQ(slides[1].caption, "Een nieuwe week, een schone lei.");
  // The headline continues a sentence in the copied text, so it starts with a lower-case letter
  // there.
  EXPECT_EQ(recapText(empty), QString::fromUtf8("Mijn week (1 – 7 jun.): een stille week"));
}

TEST(Recap, FullWeek) {
  // Two completions on Tuesday and one on Wednesday, which makes Tuesday the best day.
  json completed = json::array();
  for (int n = 0; n < 2; ++n) completed.push_back(done(local(2026, 6, 2, 10)));
  completed.push_back(done(local(2026, 6, 3, 10)));
  // Chosen so that each slide has something to show: 45 of 60 planned minutes done, 60 + 30
  // seconds of focus on two days, and four postponed titles where three fit.
  const WeekReview r = review(
      completed, json::array({planned(local(2026, 6, 2, 9), 45, true), planned(local(2026, 6, 4, 9), 15, false)}),
      json::array({session(local(2026, 6, 2, 10), 60), session(local(2026, 6, 5, 10), 30)}),
      json::array({postponed("Belasting", 4), postponed("Zolder", 3), postponed("Band", 2), postponed("Tuin", 1)}));
  const auto slides = buildRecap(r);
  // Fatal on a mismatch, because the lines below index slides up to 6.
  ASSERT_EQ(kinds(slides),
            (std::vector<QString>{"RecapKind.intro", "RecapKind.done", "RecapKind.bestDay", "RecapKind.focus",
                                  "RecapKind.planned", "RecapKind.postponed", "RecapKind.outro"}));
  EXPECT_EQ(slides[0].title, "Rustig aan");
  EXPECT_EQ(slides[1].value, 3);
  EXPECT_EQ(slides[1].caption, "taken afgerond");
  EXPECT_EQ(slides[1].bars, (std::array<int, 7>{0, 2, 1, 0, 0, 0, 0}));
  // The highlighted bar is the best day, index 1 for Tuesday.
  EXPECT_EQ(slides[1].highlight, 1);
  EXPECT_EQ(slides[2].title, "Dinsdag was je dag");
  EXPECT_EQ(slides[2].value, 2);
  EXPECT_EQ(slides[2].caption, "taken afgerond");
  EXPECT_EQ(slides[3].value, 2);  // 90 seconds round up to 2 minutes
  EXPECT_EQ(slides[3].unit, " min");
  EXPECT_EQ(slides[3].caption, "verdeeld over 2 dagen");
  // 45 of 60 minutes is 75 percent.
  EXPECT_EQ(slides[4].value, 75);
  EXPECT_EQ(slides[4].unit, "%");
  EXPECT_EQ(slides[4].caption, "45 min van 1 u gedaan");
  // The fourth title, "Tuin", is cut off: the slide holds at most three.
  EXPECT_EQ(slides[5].lines, (std::vector<QString>{QString::fromUtf8("Belasting · 4×"),
                                                   QString::fromUtf8("Zolder · 3×"), QString::fromUtf8("Band · 2×")}));
  EXPECT_EQ(slides[5].caption, "Steeds weer uitgesteld");
  // The outro suggests the first postponed title as a place to begin.
  EXPECT_EQ(slides[6].caption, QString::fromUtf8("Begin met „Belasting”."));
  // Index 1 is missing on purpose: the done slide is the one with bars and a highlight.
  for (size_t i : {0u, 2u, 3u, 4u, 5u, 6u}) {
    EXPECT_EQ(slides[i].bars, std::nullopt) << i;
    EXPECT_EQ(slides[i].highlight, std::nullopt) << i;
  }
  // One bullet per slide between intro and outro, in the same order; the postponed titles come
  // without their counts.
  EXPECT_EQ(recapText(r), QString::fromUtf8("Mijn week (1 – 7 jun.): rustig aan\n"
                                            "• 3 taken afgerond\n"
                                            "• Beste dag: dinsdag (2)\n"
                                            "• 2 min in focus\n"
                                            "• 75% van mijn planning gedaan\n"
                                            "• Blijft liggen: Belasting, Zolder, Band"));
}

// A direction override or a line break in a title stays inside that title, on the slides and in
// the copied text.
TEST(Recap, PostponedTitlesKeepTheirDirectionToThemselves) {
  // A title with both an invisible direction mark and a line break, next to a plain one for
  // comparison.
  const WeekReview r = review(json::array(), json::array(), json::array(),
                              json::array({postponed("\xe2\x80\xae"
                                                     "gnitsaleB\nnu",
                                                     2),
                                           postponed("Zolder", 1)}));
  // What should come out: the override stays, enclosed by a pair of isolating marks, and the line
  // break has become a space.
  const QString isolated = QString::fromUtf8(
      "\xe2\x81\xa8\xe2\x80\xae"
      "gnitsaleB nu\xe2\x81\xa9");
  const auto slides = buildRecap(r);
  ASSERT_EQ(kinds(slides), (std::vector<QString>{"RecapKind.intro", "RecapKind.postponed", "RecapKind.outro"}));
  // The count comes after the closing mark, so it keeps its normal reading direction. The plain
  // title gets no marks.
  EXPECT_EQ(slides[1].lines,
            (std::vector<QString>{isolated + QString::fromUtf8(" · 2×"), QString::fromUtf8("Zolder · 1×")}));
  // The isolation applies inside a sentence as well, where the closing quote and full stop follow
  // the title.
  EXPECT_EQ(slides[2].caption, QString::fromUtf8("Begin met „") + isolated + QString::fromUtf8("”."));
  EXPECT_TRUE(recapText(r).endsWith(QString::fromUtf8("• Blijft liggen: ") + isolated + QStringLiteral(", Zolder")))
      << qPrintable(recapText(r));
}

TEST(Recap, SmallWeeks) {
  // One completion: a done slide, no best day.
  const WeekReview one = withDone({0, 0, 1, 0, 0, 0, 0});
  // With a single completion the best day would only repeat the done slide.
  EXPECT_EQ(kinds(buildRecap(one)), (std::vector<QString>{"RecapKind.intro", "RecapKind.done", "RecapKind.outro"}));
  EXPECT_EQ(buildRecap(one)[1].caption, "taak afgerond");
  // Nothing was postponed, so the outro praises instead of naming a title.
  EXPECT_EQ(buildRecap(one)[2].caption, "Goed bezig.");
  EXPECT_EQ(recapText(one), QString::fromUtf8("Mijn week (1 – 7 jun.): rustig aan\n• 1 taak afgerond"));
  // Two days with one each: the best day has a count of 1.
  const auto two = buildRecap(withDone({0, 1, 0, 0, 1, 0, 0}));
  // Intro, done, best day and outro. Tuesday and Friday tie, and the earlier one is named.
  ASSERT_EQ(two.size(), 4u);
  EXPECT_EQ(two[2].title, "Dinsdag was je dag");
  EXPECT_EQ(two[2].caption, "taak afgerond");
  // Twenty seconds of focus: a slide with 0 minutes on one day.
  const WeekReview focus = review(json::array(), json::array(), json::array({session(local(2026, 6, 3, 9), 20)}));
  const auto slides = buildRecap(focus);
  // The focus slide depends on the seconds, not on the rounded minutes, so it stays even though it
  // shows 0.
  ASSERT_EQ(slides.size(), 3u);
  EXPECT_EQ(slides[1].value, 0);
  EXPECT_EQ(slides[1].caption, "op 1 dag");
  // The headline goes by completions alone, so a week with nothing but focus is still a quiet one.
  EXPECT_EQ(recapText(focus), QString::fromUtf8("Mijn week (1 – 7 jun.): een stille week\n• 0 min in focus"));
  // One second below the half: 89 seconds round down to 1 minute, where 90 gave 2.
  const WeekReview focus89 = review(json::array(), json::array(), json::array({session(local(2026, 6, 3, 9), 89)}));
  EXPECT_EQ(buildRecap(focus89)[1].value, 1);
}

TEST(Recap, PlannedShareRoundsExactHalvesUp) {
  struct Case {
    int done;
    int planned;
    int want;
  };
  // 345 of 600 is exactly 57.5 %, which a division in doubles rounds down.
  const Case cases[] = {{345, 600, 58}, {1, 200, 1}, {3, 8, 38}, {1, 3, 33}, {2, 3, 67}, {0, 30, 0}, {30, 30, 100}};
  for (const Case& c : cases) {
    // Filled in directly, as only the planned totals matter; the week is still needed for the date
    // range in the texts.
    WeekReview r;
    r.week = local(2026, 6, 1);
    r.plannedMinutes = c.planned;
    r.plannedDoneMinutes = c.done;
    const auto slides = buildRecap(r);
    // Intro, planned and outro. The planned slide also appears when 0 of 30 minutes were done.
    ASSERT_EQ(slides.size(), 3u);
    EXPECT_EQ(slides[1].value, c.want) << c.done << " of " << c.planned;
    // The copied text must show the same rounded percentage as the slide.
    EXPECT_TRUE(recapText(r).endsWith(QStringLiteral("• %1% van mijn planning gedaan").arg(c.want)))
        << c.done << " of " << c.planned;
  }
}

}  // namespace
}  // namespace quorvel
