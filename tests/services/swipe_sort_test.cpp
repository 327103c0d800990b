/*
 * Checks the rules for sorting cards by swiping, from the drag offset to the closing summary.
 * While a drag runs, its offset gives a leaning and a progress; at the full distance it gives a
 * decision. The counts per action become one Dutch sentence, and a filter picks the cards that
 * still need sorting.
 */
#include "app/services/swipe_sort.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Shared by the leaning and the decision tables. Qt's y axis points down, so a negative y is an
// upward swipe.
struct OffsetCase {
  QPointF offset;
  std::optional<SortAction> expected;
};

TEST(SwipeSort, LeaningHasADeadZoneAndFollowsTheLongerAxis) {
  const OffsetCase cases[] = {
      {{5, 5}, std::nullopt},                                      // length 7.07, inside the dead zone
      {{0, 0}, std::nullopt},        {{8, 0}, SortAction::today},  // the dead zone ends at 8
      {{6, 6}, SortAction::today},                                 // a tie counts as horizontal
      {{-6, -6}, SortAction::later}, {{-20, 10}, SortAction::later}, {{10, -30}, SortAction::tomorrow},
      {{0, 30}, SortAction::board},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(swipeLeaning(c.offset), c.expected) << c.offset.x() << "," << c.offset.y();
  }
}

// Progress is the distance along the longer axis divided by 110, the distance a decision needs: 55
// / 110 gives 0.5, and 200 is capped at 1.
TEST(SwipeSort, ProgressRunsAlongTheLeaningAxisUpToOne) {
  const struct {
    QPointF offset;
    double expected;
  } cases[] = {
      {{5, 5}, 0.0},                                                         // leans nowhere
      {{55, 0}, 0.5},  {{200, 0}, 1.0}, {{-55, 20}, 0.5}, {{10, -55}, 0.5},  // vertical: only dy counts
      {{0, 330}, 1.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(swipeProgress(c.offset), c.expected) << c.offset.x() << "," << c.offset.y();
  }
}

// The longer axis alone must reach 110, not the length of the drag: {60, 100} is about 116.6 long
// but has only 100 vertically, so it decides nothing.
TEST(SwipeSort, DecisionNeedsTheFullDistance) {
  const OffsetCase cases[] = {
      {{109, 0}, std::nullopt},    {{110, 0}, SortAction::today},       {{-110, 40}, SortAction::later},
      {{-109.9, 0}, std::nullopt}, {{100, -120}, SortAction::tomorrow}, {{0, 110}, SortAction::board},
      {{0, -109}, std::nullopt},   {{120, 120}, SortAction::today},  // a tie is horizontal
      {{60, 100}, std::nullopt},                                     // vertical but short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(swipeDecision(c.offset), c.expected) << c.offset.x() << "," << c.offset.y();
  }
}

// Actions with a count of zero are left out. The map sorts by action, so the order in which a row
// lists its counts has no effect on the sentence.
TEST(SwipeSort, SummaryJoinsThePartsInActionOrder) {
  const struct {
    std::map<SortAction, int> counts;
    QString expected;
  } cases[] = {
      {{}, "Niets verplaatst"},
      {{{SortAction::today, 0}, {SortAction::drop, 0}}, "Niets verplaatst"},
      {{{SortAction::later, 1}}, "1 naar volgende week"},
      {{{SortAction::tomorrow, 4}, {SortAction::today, 1}}, "1 naar vandaag en 4 naar morgen"},
      {{{SortAction::drop, 3}, {SortAction::board, 1}, {SortAction::today, 2}},
       "2 naar vandaag, 1 naar een bord en 3 weggegooid"},
      {{{SortAction::today, 1},
        {SortAction::tomorrow, 2},
        {SortAction::later, 3},
        {SortAction::board, 4},
        {SortAction::drop, 5}},
       "1 naar vandaag, 2 naar morgen, 3 naar volgende week, 4 naar een bord en 5 weggegooid"},
  };
  for (const auto& c : cases) EXPECT_EQ(sortSummary(c.counts), c.expected);
}

QuorvelCard card(const char* id, double position, QuorvelCard::Fields fields = {}) {
  fields.id = id;
  fields.listId = "inbox";
  fields.title = id;
  fields.position = position;
  return QuorvelCard(fields);
}

// The four cards to be left out have positions between "first" and "same-a", so one that slipped
// through would show up in the middle. The two cards at 2.0 must keep their input order.
TEST(SwipeSort, UnsortedCardsAreOpenAndUndatedInPositionOrder) {
  const QDateTime when(QDate(2026, 3, 11), QTime(9, 0), Qt::UTC);
  const QList<QuorvelCard> cards = {
      card("late", 3.0),
      card("started", 0.5, {.startAt = when}),
      card("due", 0.6, {.dueDate = when}),
      card("done", 0.7, {.completed = true}),
      card("archived", 0.8, {.archived = true}),
      card("first", -1.0),
      card("same-a", 2.0),
      card("same-b", 2.0),
  };
  QStringList ids;
  for (const QuorvelCard& c : unsortedCards(cards)) ids << c.id();
  EXPECT_EQ(ids, (QStringList{"first", "same-a", "same-b", "late"}));
  EXPECT_TRUE(unsortedCards({}).isEmpty());
}

}  // namespace
}  // namespace quorvel
