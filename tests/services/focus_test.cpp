/*
 * Pins down how a card is judged for the question of what to do next: its points, the Dutch phrase
 * that explains them, and the choice from a list. Points and phrase are checked on single cards
 * built by makeCard, with the current moment passed in as an argument. The last two tests send
 * lists through pickFocus, whose picks carry both a score and a reason, so a changed weight in the
 * score table can also change the order expected there.
 */
#include "app/services/focus.h"

#include <gtest/gtest.h>

#include "tests/services/planning_fixtures.h"

namespace quorvel {
namespace {

using test::amsterdamClock;
using test::CardSpec;
using test::local;
using test::makeCard;
using test::utc;

const QDateTime kNow = local(2026, 6, 2, 12);  // Tuesday noon

TEST(Focus, Score) {
  struct Case {
    const char* name;
    // Designated initializers must follow CardSpec's declaration order, so start comes before due.
    // A field left out keeps its CardSpec default.
    CardSpec card;
    QDateTime now;
    int energy;
    // nullopt means the free time is unknown and costs nothing; 0 means there is none, which takes
    // a 60-minute card due tomorrow from 25 to 10.
    std::optional<int> free;
    int want;
  };
  // The parts add up: a deadline four days off gives 5 and priority 2 gives 12, together 17; a
  // start today gives 20 and priority 3 gives 30, together 50. Not fitting costs 15, but a card
  // due today or overdue keeps its full 50 or 62. A due time at midnight counts as a day without a
  // time; a later time today adds 6 until it has passed.
  const Case cases[] = {
      {"nothing", {}, kNow, 2, std::nullopt, 0},
      {"overdue 15 days", {.due = local(2026, 5, 18)}, kNow, 2, std::nullopt, 80},
      {"overdue 1 day", {.due = local(2026, 6, 1, 23, 59)}, kNow, 2, std::nullopt, 62},
      {"due today at 17:00, before", {.due = local(2026, 6, 2, 17)}, kNow, 2, std::nullopt, 56},
      {"due today at 17:00, after", {.due = local(2026, 6, 2, 17)}, local(2026, 6, 2, 17, 1), 2, std::nullopt, 50},
      {"due today, no time", {.due = local(2026, 6, 2)}, kNow, 2, std::nullopt, 50},
      {"due tomorrow", {.due = local(2026, 6, 3, 0, 30)}, local(2026, 6, 2, 23, 50), 2, std::nullopt, 25},
      {"due in 3 days", {.due = local(2026, 6, 5)}, kNow, 2, std::nullopt, 12},
      {"due in 4 days, priority 2", {.due = local(2026, 6, 6), .priority = 2}, kNow, 2, std::nullopt, 17},
      {"due in 7 days", {.due = local(2026, 6, 9)}, kNow, 2, std::nullopt, 5},
      {"due in 8 days", {.due = local(2026, 6, 10)}, kNow, 2, std::nullopt, 0},
      {"planned today, priority 3", {.start = local(2026, 6, 2, 9), .priority = 3}, kNow, 2, std::nullopt, 50},
      {"planned tomorrow", {.start = local(2026, 6, 3, 9)}, kNow, 2, std::nullopt, 0},
      {"energy 2 ignores the card", {.energy = 3}, kNow, 2, std::nullopt, 0},
      {"tired, demanding card", {.energy = 3}, kNow, 1, std::nullopt, -25},
      {"tired, light card", {.energy = 1}, kNow, 1, std::nullopt, 10},
      {"tired, middle card", {.energy = 2}, kNow, 1, std::nullopt, 0},
      {"fresh, demanding card", {.energy = 3}, kNow, 3, std::nullopt, 10},
      {"fresh, light card", {.energy = 1}, kNow, 3, std::nullopt, -5},
      {"does not fit", {.minutes = 60}, kNow, 2, 45, -15},
      {"fits exactly", {.minutes = 45}, kNow, 2, 45, 0},
      {"default duration does not fit", {}, kNow, 2, 20, -15},
      {"due today never loses", {.due = local(2026, 6, 2), .minutes = 60}, kNow, 2, 0, 50},
      {"overdue never loses", {.due = local(2026, 6, 1), .minutes = 60}, kNow, 2, 0, 62},
      {"due tomorrow loses", {.due = local(2026, 6, 3), .minutes = 60}, kNow, 2, 0, 10},
  };
  for (const Case& c : cases) EXPECT_EQ(focusScore(makeCard(c.card), c.now, c.energy, c.free), c.want) << c.name;
}

TEST(Focus, DayDistanceCountsCalendarDays) {
  // Saturday evening before the short Sunday: the midnights lie 23 hours apart, still one day.
  EXPECT_EQ(focusScore(makeCard({.due = local(2026, 3, 29, 23)}), local(2026, 3, 28, 23, 30), 2), 25);
  // Two calendar days ahead falls in the same band as three days in the table above.
  EXPECT_EQ(focusScore(makeCard({.due = local(2026, 3, 30)}), local(2026, 3, 28, 8), 2), 12);
  EXPECT_EQ(focusReason(makeCard({.due = local(2026, 3, 29, 23)}), local(2026, 3, 28, 23, 30)), "deadline morgen");
  // Before the long Sunday: 25 hours, one day.
  EXPECT_EQ(focusScore(makeCard({.due = local(2026, 10, 25, 0, 0)}), local(2026, 10, 24, 1), 2), 25);
  // In Amsterdam 48 hours have passed since that midnight, because the Sunday lasts 25, yet the
  // card is one day overdue and not two.
  EXPECT_EQ(focusScore(makeCard({.due = local(2026, 10, 24)}), local(2026, 10, 25, 23), 2), 62);
  // A deadline sent in UTC is read on its local date: 22:30 UTC is 00:30 the next day in Amsterdam.
  EXPECT_EQ(focusScore(makeCard({.due = utc(2026, 6, 1, 22, 30)}), kNow, 2), amsterdamClock() ? 50 : 62);
}

TEST(Focus, Reason) {
  struct Case {
    CardSpec card;
    const char* want;
  };
  // Several rows match more than one reason, which fixes the precedence: overdue or due today
  // beats priority 3, priority 3 beats a start today, and a start today beats a deadline tomorrow.
  const Case cases[] = {
      {{.due = local(2026, 5, 20), .priority = 3}, "te laat"},
      {{.due = local(2026, 6, 2), .priority = 3}, "deadline vandaag"},
      {{.due = local(2026, 6, 2, 9, 5)}, "deadline 09:05"},
      {{.start = local(2026, 6, 2, 14, 30), .due = local(2026, 6, 7), .priority = 3}, "hoge prioriteit"},
      {{.start = local(2026, 6, 2, 14, 30), .due = local(2026, 6, 3)}, "gepland om 14:30"},
      {{.priority = 2}, "binnenkort"},
      {{.due = local(2026, 6, 3, 18)}, "deadline morgen"},
      {{.due = local(2026, 6, 5, 18)}, "deadline vr 5 jun."},
      {{.due = local(2026, 6, 10)}, "deadline wo 10 jun."},
  };
  for (const Case& c : cases) EXPECT_EQ(focusReason(makeCard(c.card), kNow), QString::fromUtf8(c.want)) << c.want;
  // An hour after the deadline the day is still today, so the phrase keeps the clock time and does
  // not become "te laat".
  EXPECT_EQ(focusReason(makeCard({.due = local(2026, 6, 2, 17)}), local(2026, 6, 2, 18)), "deadline 17:00");
}

TEST(Focus, PickFocus) {
  // The checks below reuse entries 0, 1, 2 and 6 by index, so a row inserted among them changes
  // what those checks test.
  const std::vector<UpcomingCard> cards{
      makeCard({.id = "far", .due = local(2026, 6, 6)}),                          // not considered
      makeCard({.id = "done", .due = local(2026, 6, 1), .done = true}),           // not considered
      makeCard({.id = "p2-b", .title = "b", .priority = 2}),                      // 12
      makeCard({.id = "due3-b", .title = "b", .due = local(2026, 6, 5, 10)}),     // 12
      makeCard({.id = "due3-a", .title = "a", .due = local(2026, 6, 5, 10)}),     // 12
      makeCard({.id = "due3-early", .title = "z", .due = local(2026, 6, 5, 9)}),  // 12
      makeCard({.id = "p2-a", .title = "a", .priority = 2}),                      // 12
      makeCard({.id = "today", .start = local(2026, 6, 2, 15)}),                  // 20
  };
  // With 600 free minutes no card loses points for its length, which leaves the scores noted
  // beside the rows.
  const std::vector<FocusPick> picks = pickFocus(cards, kNow, 2, 600);
  // Six cards qualify and three come back. The assertion stops the test here on a wrong size,
  // before the indexing below could run past the end.
  ASSERT_EQ(picks.size(), 3u);
  EXPECT_EQ(picks[0].card.card().id(), "today");
  EXPECT_EQ(picks[0].score, 20);
  EXPECT_EQ(picks[0].reason, "gepland om 15:00");
  // Four of the five cards tied at 12 lose to this one: its 09:00 deadline is the earliest,
  // although its title sorts last.
  EXPECT_EQ(picks[1].card.card().id(), "due3-early");
  // Equal deadlines fall back on the title, so "a" passes "b" even though it comes later in the
  // input.
  EXPECT_EQ(picks[2].card.card().id(), "due3-a");

  // Without due dates the title decides; then the input order.
  const std::vector<FocusPick> rest =
      pickFocus({cards[2], cards[6], makeCard({.id = "p2-a2", .title = "a", .priority = 2})}, kNow, 2, 600);
  ASSERT_EQ(rest.size(), 3u);
  EXPECT_EQ(rest[0].card.card().id(), "p2-a");
  EXPECT_EQ(rest[1].card.card().id(), "p2-a2");
  EXPECT_EQ(rest[2].card.card().id(), "p2-b");
  EXPECT_TRUE(pickFocus({cards[0], cards[1]}, kNow, 2, 600).empty());
}

TEST(Focus, PickFocusPassesFreeMinutesAndEnergy) {
  const std::vector<UpcomingCard> cards{
      makeCard({.id = "long", .due = local(2026, 6, 3), .minutes = 120}),               // 25 - 15
      makeCard({.id = "short", .due = local(2026, 6, 3), .minutes = 15, .energy = 1}),  // 25 + 10
  };
  // The long card comes first in the input, so only the scores can put the short one ahead. Energy
  // 1 rewards the light card, and 60 free minutes are too few for 120.
  const std::vector<FocusPick> picks = pickFocus(cards, kNow, 1, 60);
  ASSERT_EQ(picks.size(), 2u);
  EXPECT_EQ(picks[0].card.card().id(), "short");
  EXPECT_EQ(picks[0].score, 35);
  EXPECT_EQ(picks[1].score, 10);
}

}  // namespace
}  // namespace quorvel
