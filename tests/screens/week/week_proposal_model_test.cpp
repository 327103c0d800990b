/*
 * Checks how a proposed week plan is worded, grouped and turned into card changes. weekPlanRequest
 * takes cards, availability, events and the current moment, and answers with either a proposal or
 * a message. The moves of a proposal are then counted for the intro, grouped by day under headings
 * and shown as time ranges. Each move also yields the details to write, and the card as it was
 * yields the details that undo them.
 */
#include "app/screens/week/week_proposal_model.h"

#include <gtest/gtest.h>

#include "tests/services/planning_fixtures.h"

namespace quorvel {
namespace {

using test::local;
using test::makeCard;

// Start is in minutes after midnight of the given day, so 570 means 09:30. The id doubles as the
// title.
WeekMove weekProposalMove(const QString& id, const QDateTime& day, int start, int minutes) {
  return {makeCard({.id = id, .title = id}), day, start, minutes};
}

TEST(WeekProposalIntro, CountsTheMovesInSingularAndPlural) {
  struct Case {
    int moves;
    QString want;
  };
  // Zero has a sentence of its own, and one changes both the noun and the verb.
  const Case cases[] = {
      {0, "Er past niets meer in de vrije tijd die je hebt."},
      {1, "1 taak krijgt een plek in je vrije tijd, rond je diensten en afspraken."},
      {2, "2 taken krijgen een plek in je vrije tijd, rond je diensten en afspraken."},
      {12, "12 taken krijgen een plek in je vrije tijd, rond je diensten en afspraken."},
  };
  for (const Case& c : cases) EXPECT_EQ(weekProposalIntro(c.moves), c.want);
}

TEST(WeekProposalDays, GroupsConsecutiveMovesOfOneDayUnderItsHeading) {
  const std::vector<WeekMove> moves{
      weekProposalMove("a", local(2026, 12, 16), 600, 30),
      weekProposalMove("b", local(2026, 12, 16), 660, 60),
      weekProposalMove("c", local(2026, 12, 17), 540, 45),
  };
  const std::vector<WeekProposalDay> days = proposalDays(moves);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].heading, "Woensdag 16 december");
  ASSERT_EQ(days[0].moves.size(), 2u);
  // Comparing addresses shows that the groups point into the caller's vector instead of holding
  // copies, so that vector must outlive the days and must not reallocate while they are in use.
  EXPECT_EQ(days[0].moves[0], &moves[0]);
  EXPECT_EQ(days[0].moves[1], &moves[1]);
  EXPECT_EQ(days[1].heading, "Donderdag 17 december");
  ASSERT_EQ(days[1].moves.size(), 1u);
  EXPECT_EQ(days[1].moves[0], &moves[2]);
  const std::vector<WeekMove> noMoves;
  EXPECT_TRUE(proposalDays(noMoves).empty());
}

TEST(WeekMoveTimeRange, ShowsBothEndsAndMidnightAsZeroHours) {
  struct Case {
    int start;
    int minutes;
    QString want;
  };
  // The end is start plus length: 570 + 45 = 615, or 10:15. 1380 + 60 = 1440 is a full day and has
  // to wrap to 00:00, not read 24:00.
  const Case cases[] = {
      {570, 45, "09:30 – 10:15"},
      {1380, 60, "23:00 – 00:00"},
      {0, 15, "00:00 – 00:15"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(moveTimeRange(weekProposalMove("a", local(2026, 12, 16), c.start, c.minutes)), c.want);
  }
}

TEST(WeekMoveDetails, WriteStartAndLengthAndUndoWritesBackTheOldOnesOrNone) {
  const WeekMove move = weekProposalMove("a", local(2026, 12, 17), 630, 45);
  const CardDetails apply = weekMoveDetails(move);
  ASSERT_TRUE(apply.startAt && apply.durationMinutes);
  // 630 minutes after midnight is 10:30. The due date is left out of the change, so planning a
  // card does not shift its deadline.
  EXPECT_EQ(apply.startAt->value(), local(2026, 12, 17, 10, 30));
  EXPECT_EQ(apply.durationMinutes->value(), 45);
  EXPECT_FALSE(apply.dueDate);
  EXPECT_FALSE(apply.clearDueDate);

  // The card had no start or length, so both are sent with an empty value, which clears them.
  // Leaving them unset would keep what the plan wrote.
  const CardDetails none = weekMoveUndo(makeCard({.due = local(2026, 12, 18)}));
  ASSERT_TRUE(none.startAt && none.durationMinutes);
  EXPECT_FALSE(none.startAt->value());
  EXPECT_FALSE(none.durationMinutes->value());
  EXPECT_FALSE(none.dueDate);

  // An old start is written back as it was, even when it lies before the planned week.
  const CardDetails past =
      weekMoveUndo(makeCard({.start = local(2026, 12, 10, 9), .due = local(2026, 12, 18), .minutes = 90}));
  ASSERT_TRUE(past.startAt && past.durationMinutes);
  EXPECT_EQ(past.startAt->value(), local(2026, 12, 10, 9));
  EXPECT_EQ(past.durationMinutes->value(), 90);
}

TEST(WeekPlanRequest, SaysAllIsPlannedWithoutCandidatesAndOtherwiseProposes) {
  const QDateTime now = local(2026, 12, 16, 8);
  const Availability hours = test::everyDay(AvailabilityWindow{540, 1260});
  const std::vector<CalEvent> noEvents;

  // Due two weeks after now, this card is no candidate, so the step holds a message and no
  // proposal.
  const WeekPlanStep none = weekPlanRequest({makeCard({.due = local(2026, 12, 30)})}, hours, noEvents, now);
  EXPECT_FALSE(none.proposal);
  EXPECT_EQ(none.message, "Alles wat deze week moet staat al ingepland.");

  const std::vector<UpcomingCard> due{makeCard({.id = "a", .due = local(2026, 12, 18, 17), .minutes = 60})};
  const WeekPlanStep placed = weekPlanRequest(due, hours, noEvents, now);
  ASSERT_TRUE(placed.proposal);
  EXPECT_TRUE(placed.message.isEmpty());
  ASSERT_EQ(placed.proposal->moves.size(), 1u);
  EXPECT_EQ(placed.proposal->moves[0].card.card().id(), "a");

  // With no window on any day the card is still a candidate but finds no place. That gives a
  // proposal with no moves and one unplaced card, not the message that all is planned; the intro
  // for zero moves explains it.
  const WeekPlanStep full = weekPlanRequest(due, test::everyDay(std::nullopt), noEvents, now);
  ASSERT_TRUE(full.proposal);
  EXPECT_TRUE(full.proposal->moves.empty());
  ASSERT_EQ(full.proposal->unplaced.size(), 1u);
  EXPECT_EQ(weekProposalIntro(int(full.proposal->moves.size())), "Er past niets meer in de vrije tijd die je hebt.");

  // A card of a board the user only views is neither moved nor listed as not fitting.
  UpcomingCard::Fields viewed = makeCard({.id = "v", .due = local(2026, 12, 18, 17), .minutes = 60}).fields();
  // The card is otherwise the same as the one placed above, in due date and length, so the role
  // alone keeps it out.
  viewed.role = BoardRole::viewer;
  const WeekPlanStep onlyViewed = weekPlanRequest({UpcomingCard(viewed)}, hours, noEvents, now);
  EXPECT_FALSE(onlyViewed.proposal);
  EXPECT_EQ(onlyViewed.message, "Alles wat deze week moet staat al ingepland.");
}

}  // namespace
}  // namespace quorvel
