/*
 * Checks the functions that turn a week's figures into what the review page shows: the week's
 * label and stepping, the bar heights and tones, the tiles, the sections and the line under a
 * postponed card. The tests use plain values, with no widgets or server. A case table pairs a
 * small WeekReview, mostly built by reviewOf, with its exact expected result. The failure messages
 * carry the case name, so a new row needs a name of its own.
 */
#include "app/screens/review/review_week.h"

#include <gtest/gtest.h>

#include "tests/services/clock_zone.h"

namespace quorvel {
namespace {

using test::local;

// Days are counted from Monday as index 0, and days left out of the braces are 0. All the focus
// time goes on index 2, Wednesday, so these cases check the week's total and not how focus is
// spread over days.
WeekReview reviewOf(std::array<int, 7> done, int focusSeconds = 0, int planned = 0, int plannedDone = 0,
                    int postponed = 0) {
  WeekReview review;
  review.week = local(2026, 12, 14);
  review.doneByDay = done;
  review.focusSecondsByDay[2] = focusSeconds;
  review.plannedMinutes = planned;
  review.plannedDoneMinutes = plannedDone;
  for (int i = 0; i < postponed; ++i) {
    review.postponed.push_back(ReviewPostponed(
        {QStringLiteral("p%1").arg(i), QStringLiteral("Belasting"), 3, QStringLiteral("b"), QStringLiteral("Thuis")}));
  }
  return review;
}

TEST(ReviewWeek, LabelAndStepping) {
  const QDateTime now = local(2026, 12, 16, 9, 30);
  struct Case {
    const char* name;
    QDateTime monday;
    const char* label;
    bool canNext;
  };
  // With now on Wednesday 16 December, the Monday of the running week is the 14th. Stepping
  // forward is allowed only from a Monday before it, so both the 14th and the 21st give false. The
  // month is written once unless the week crosses into another.
  const Case cases[] = {
      {"this week", local(2026, 12, 14), "Deze week", false},
      {"one week back", steppedWeek(local(2026, 12, 14), -1), "7 – 13 dec.", true},
      {"across two months", local(2025, 4, 28), "28 apr. – 4 mei", true},
      {"one month", local(2025, 3, 3), "3 – 9 mrt.", true},
      {"a week ahead", local(2026, 12, 21), "21 – 27 dec.", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reviewWeekLabel(c.monday, now), QString::fromUtf8(c.label)) << c.name;
    EXPECT_EQ(canStepToNextWeek(c.monday, now), c.canNext) << c.name;
  }
  // Weeks are counted in calendar days, so a change of the clock keeps Monday at midnight.
  EXPECT_EQ(steppedWeek(local(2026, 3, 23), 1), local(2026, 3, 30));
  // Where European summer time applies, the clock goes back on 25 October 2026 and this week lasts
  // 169 hours. Subtracting 7 × 24 hours would give 01:00 on the 19th instead of midnight.
  EXPECT_EQ(steppedWeek(local(2026, 10, 26), -1), local(2026, 10, 19));
  EXPECT_EQ(steppedWeek(steppedWeek(local(2026, 12, 14), -1), 1), local(2026, 12, 14));
}

TEST(ReviewWeek, BarHeightsAndTheBestDay) {
  using T = ReviewBarTone;
  struct Case {
    const char* name;
    std::array<int, 7> done;
    std::array<double, 7> heights;
    std::array<T, 7> tones;
  };
  // The heights follow 3 + 60 × count / highest count: with a highest count of 4, 2 cards give 33
  // and 1 card gives 18. An empty day keeps the base of 3. A week of zeros has no highest count to
  // divide by, so its bars stay at 3 and no day is best.
  const Case cases[] = {
      {"one card on Wednesday",
       {0, 0, 1, 0, 0, 0, 0},
       {3, 3, 63, 3, 3, 3, 3},
       {T::none, T::none, T::best, T::none, T::none, T::none, T::none}},
      {"a tie goes to the earlier day",
       {0, 4, 2, 4, 1, 0, 0},
       {3, 63, 33, 63, 18, 3, 3},
       {T::none, T::best, T::other, T::other, T::other, T::none, T::none}},
      {"nothing done", {}, {3, 3, 3, 3, 3, 3, 3}, {T::none, T::none, T::none, T::none, T::none, T::none, T::none}},
  };
  for (const Case& c : cases) {
    const auto bars = reviewBars(reviewOf(c.done));
    for (size_t i = 0; i < 7; ++i) {
      EXPECT_DOUBLE_EQ(bars[i].height, c.heights[i]) << c.name << " day " << i;
      EXPECT_EQ(bars[i].tone, c.tones[i]) << c.name << " day " << i;
      EXPECT_EQ(bars[i].count, c.done[i]) << c.name << " day " << i;
    }
  }
}

TEST(ReviewWeek, WhichTilesAndSectionsShow) {
  const ReviewTile none0{QStringLiteral("review-completed"), 0, {}, QStringLiteral("taken afgerond"), {}, 0};
  const ReviewTile one{QStringLiteral("review-completed"), 1, {}, QStringLiteral("taak afgerond"), {}, 0};
  const ReviewTile five{QStringLiteral("review-completed"), 5, {}, QStringLiteral("taken afgerond"), {}, 0};
  const auto planned = [](int value, const char* note) {
    return ReviewTile{
        QStringLiteral("review-planned"), value, QStringLiteral("%"), QStringLiteral("van je planning gedaan"),
        QString::fromUtf8(note),          1};
  };
  const auto focus = [](int minutes) {
    return ReviewTile{QStringLiteral("review-focus"), minutes, QStringLiteral(" min"),
                      QStringLiteral("in focus"),     {},      2};
  };
  struct Case {
    const char* name;
    WeekReview review;
    std::vector<ReviewTile> tiles;
    ReviewSections sections;
  };
  // Halves round up: 60 of 90 minutes is 66.7 and shows 67, 1 of 8 is 12.5 and shows 13, and 90
  // seconds shows 2 minutes. The focus tile depends on the seconds, not the rounded minutes, so 29
  // seconds still gives a tile that reads 0. The completed tile is there even at zero, while the
  // first section flag is set only when the week holds nothing.
  const Case cases[] = {
      {"only postponed cards", reviewOf({}, 0, 0, 0, 2), {none0}, {false, false, true}},
      {"one card done", reviewOf({0, 0, 1}), {one}, {false, true, false}},
      {"planned and focus",
       reviewOf({2, 3}, 90, 90, 60),
       {five, planned(67, "1 u van 1 u 30"), focus(2)},
       {false, true, false}},
      {"a half per cent and focus only",
       reviewOf({}, 29, 8, 1),
       {none0, planned(13, "1 min van 8 min"), focus(0)},
       {false, false, false}},
      {"focus without a plan", reviewOf({1}, 150, 0, 0, 1), {one, focus(3)}, {false, true, true}},
      {"nothing at all", reviewOf({}), {none0}, {true, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reviewTiles(c.review), c.tiles) << c.name;
    EXPECT_EQ(reviewSections(c.review), c.sections) << c.name;
  }
}

TEST(ReviewWeek, PostponedLine) {
  const ReviewPostponed onBoard(
      {QStringLiteral("p"), QStringLiteral("Belasting"), 4, QStringLiteral("b"), QStringLiteral("Thuis")});
  const ReviewPostponed withoutBoard({QStringLiteral("q"), QStringLiteral("Bellen"), 2, QStringLiteral("b"), {}});
  EXPECT_EQ(postponedLine(onBoard), QString::fromUtf8("4× uitgesteld · Thuis"));
  EXPECT_EQ(postponedLine(withoutBoard), QString::fromUtf8("2× uitgesteld"));
  // A direction override in the board's name ends with the name.
  const ReviewPostponed onHostileBoard(
      {QStringLiteral("r"), QStringLiteral("Bellen"), 3, QStringLiteral("b"), QStringLiteral("\u202Enoh\nrt")});
  // The line break becomes a space, and the name is wrapped in U+2068 and U+2069. The closing mark
  // ends an override opened inside the pair, so text after it keeps its direction. The plain name
  // above gets no such marks.
  EXPECT_EQ(postponedLine(onHostileBoard), QString::fromUtf8("3× uitgesteld · \u2068\u202Enoh rt\u2069"));
}

}  // namespace
}  // namespace quorvel
