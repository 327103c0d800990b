/*
 * Feeds fixed sets of cards through splitAgenda and hands the resulting agenda to the three
 * request builders: replan the day, place the focus cards, and close the day. Each builder answers
 * with a DayPlanStep that holds either a proposal to confirm or, without one, a message that may
 * be empty. The day and the current time are passed in, so the results do not depend on when the
 * tests run. The Dutch texts are compared whole, which makes a change of wording a change to these
 * tests. The last two tests check the labels that name a finished change.
 */
#include "app/screens/today/day_plan_requests.h"

#include <gtest/gtest.h>

#include "tests/services/planning_fixtures.h"

namespace quorvel {
namespace {

using test::CardSpec;
using test::everyDay;
using test::local;
using test::makeCard;

const QDateTime kPlanDay = local(2026, 12, 16);
const std::vector<CalEvent> kNoPlanEvents;
// Windows count minutes from local midnight: 540 is 09:00 and 1260 is 21:00.
const Availability kNineToNine = everyDay(AvailabilityWindow{540, 1260});

// Changes the role on a copy of the fields and builds a new card from it, so the card differs from
// a plain makeCard card in its board role alone.
UpcomingCard viewerCard(const CardSpec& spec) {
  UpcomingCard::Fields f = makeCard(spec).fields();
  f.role = BoardRole::viewer;
  return UpcomingCard(f);
}

// Keeps the order of the cards, so a comparison with a list of ids checks their order as well as
// their presence.
std::vector<QString> cardIds(const std::vector<UpcomingCard>& cards) {
  std::vector<QString> out;
  for (const UpcomingCard& c : cards) out.push_back(c.card().id());
  return out;
}

TEST(ReplanRequest, PlacesTheMissedCardsAgainAfterNow) {
  const QDateTime now = local(2026, 12, 16, 14, 10);
  const std::vector<UpcomingCard> cards{makeCard({.id = "missed", .start = local(2026, 12, 16, 9), .minutes = 60}),
                                        viewerCard({.id = "viewer", .start = local(2026, 12, 16, 10)}),
                                        makeCard({.id = "done", .start = local(2026, 12, 16, 11), .done = true}),
                                        makeCard({.id = "ahead", .start = local(2026, 12, 16, 16), .minutes = 60})};
  // Only "missed" qualifies: the viewer's card may not be changed, "done" is finished and "ahead"
  // starts at 16:00, after now.
  const DayPlanStep step =
      replanRequest(splitAgenda(cards, kPlanDay, now), kNineToNine, 2, kNoPlanEvents, kPlanDay, now);
  // ASSERT ends the test here when there is no proposal, before the next line dereferences it.
  ASSERT_TRUE(step.proposal);
  const ProposalRequest& r = *step.proposal;
  EXPECT_EQ(r.title, "Herplan mijn dag");
  EXPECT_EQ(r.intro, "Het is 14:10. Dit is niet meer gelukt of staat nog open.");
  ASSERT_EQ(r.moves.size(), 1u);
  EXPECT_EQ(r.moves[0].card.card().id(), "missed");
  EXPECT_EQ(r.moves[0].from, 540);
  // Now is minute 850 (14:10) and the card lands on 855 (14:15). Its hour ends at 915, clear of
  // the card that starts at 960.
  EXPECT_EQ(r.moves[0].start, 855);
  EXPECT_TRUE(r.postponed.empty());
  EXPECT_EQ(r.confirmLabel, "Herplannen");
  EXPECT_EQ(r.undoLabel, "Dag opnieuw gepland");
}

// Without an availability window there is no free time to place anything in, so the candidates end
// up in postponed and moves stays empty. The second case adds a card that was due the day before,
// which shows that overdue cards are candidates too.
TEST(ReplanRequest, ADayOffSendsEveryCandidateToTomorrow) {
  const QDateTime now = local(2026, 12, 16, 8);
  struct Case {
    std::vector<CardSpec> due;
    // The note has a singular and a plural form, chosen by the number of postponed cards.
    QString note;
  };
  const Case cases[] = {
      {{{.id = "a", .due = local(2026, 12, 16)}}, "Dit past er vandaag niet meer bij."},
      {{{.id = "a", .due = local(2026, 12, 16)}, {.id = "b", .due = local(2026, 12, 15)}},
       "Deze passen er vandaag niet meer bij."},
  };
  for (const Case& c : cases) {
    std::vector<UpcomingCard> cards;
    for (const CardSpec& spec : c.due) cards.push_back(makeCard(spec));
    const DayPlanStep step =
        replanRequest(splitAgenda(cards, kPlanDay, now), everyDay(std::nullopt), 2, kNoPlanEvents, kPlanDay, now);
    ASSERT_TRUE(step.proposal);
    EXPECT_TRUE(step.proposal->moves.empty());
    EXPECT_EQ(step.proposal->postponed.size(), c.due.size());
    EXPECT_EQ(step.proposal->postponedNote, c.note);
  }
}

// Each card drops out for its own reason: one is done, one starts later than now and one sits on a
// board where the user is a viewer. The step then carries a message instead of an empty proposal.
TEST(ReplanRequest, SaysSoWhenNothingIsLeftToReplan) {
  const QDateTime now = local(2026, 12, 16, 12);
  const std::vector<UpcomingCard> cards{makeCard({.id = "done", .start = local(2026, 12, 16, 9), .done = true}),
                                        makeCard({.id = "ahead", .start = local(2026, 12, 16, 15)}),
                                        viewerCard({.id = "viewer-due", .due = local(2026, 12, 16)})};
  const DayPlanStep step =
      replanRequest(splitAgenda(cards, kPlanDay, now), kNineToNine, 2, kNoPlanEvents, kPlanDay, now);
  EXPECT_FALSE(step.proposal);
  EXPECT_EQ(step.message, "Er is niets om te herplannen.");
}

TEST(FocusRequest, PlacesThePicksWithoutATimeAndTellsWhatDoesNotFit) {
  const QDateTime now = local(2026, 12, 16, 13);
  // The window runs from 14:00 to 15:00, so its 60 minutes hold two of the three 30-minute cards.
  const Availability twoToThree = everyDay(AvailabilityWindow{840, 900});
  // Gives the picks the same number and reason, so that a difference in outcome comes from the
  // cards.
  const auto picksOf = [](const std::vector<UpcomingCard>& cards) {
    std::vector<FocusPick> picks;
    for (const UpcomingCard& c : cards) picks.push_back({c, 10, QStringLiteral("te laat")});
    return picks;
  };
  const std::vector<UpcomingCard> three{makeCard({.id = "a", .due = local(2026, 12, 16), .minutes = 30}),
                                        makeCard({.id = "b", .due = local(2026, 12, 16), .minutes = 30}),
                                        makeCard({.id = "c", .due = local(2026, 12, 16), .minutes = 30})};
  const DayAgenda agenda = splitAgenda(three, kPlanDay, now);
  const DayPlanStep step = focusRequest(picksOf(three), agenda, twoToThree, kNoPlanEvents, kPlanDay, now);
  ASSERT_TRUE(step.proposal);
  // The card that does not fit is counted in the intro and is not postponed, unlike in a replan.
  EXPECT_EQ(step.proposal->intro, "Zo komen ze in je vrije tijd van vandaag. 1 kaart past er vandaag niet meer bij.");
  EXPECT_EQ(step.proposal->moves.size(), 2u);
  EXPECT_TRUE(step.proposal->postponed.empty());
  EXPECT_EQ(step.proposal->undoLabel, "2 kaarten ingepland");
  EXPECT_EQ(step.proposal->confirmLabel, "Inplannen");

  // With a single card that fits, the intro loses its second sentence and the undo label turns
  // singular.
  const std::vector<UpcomingCard> one{three[0]};
  const DayPlanStep single = focusRequest(picksOf(one), agenda, twoToThree, kNoPlanEvents, kPlanDay, now);
  ASSERT_TRUE(single.proposal);
  EXPECT_EQ(single.proposal->intro, "Zo komen ze in je vrije tijd van vandaag.");
  EXPECT_EQ(single.proposal->undoLabel, "1 kaart ingepland");

  // Neither pick can be placed: the first has a start time already, the second belongs to a
  // viewer's board.
  const std::vector<UpcomingCard> planned{makeCard({.id = "later", .start = local(2026, 12, 16, 16)}),
                                          viewerCard({.id = "viewer", .due = local(2026, 12, 16)})};
  const DayPlanStep none = focusRequest(picksOf(planned), agenda, twoToThree, kNoPlanEvents, kPlanDay, now);
  EXPECT_FALSE(none.proposal);
  EXPECT_EQ(none.message, "De kaarten van je focus staan al ingepland.");

  // This window closed at 12:00 and it is 13:00, so no card fits at all. That gives a message,
  // where a partial fit gave a proposal.
  const DayPlanStep full =
      focusRequest(picksOf(three), agenda, everyDay(AvailabilityWindow{540, 720}), kNoPlanEvents, kPlanDay, now);
  EXPECT_FALSE(full.proposal);
  EXPECT_EQ(full.message, "Er is vandaag geen ruimte meer voor deze kaarten.");
}

TEST(CloseDayRequest, MovesTheOpenCardsTheUserMayChange) {
  const QDateTime now = local(2026, 12, 16, 20);
  const std::vector<UpcomingCard> cards{makeCard({.id = "open", .start = local(2026, 12, 16, 9)}),
                                        makeCard({.id = "done", .start = local(2026, 12, 16, 10), .done = true}),
                                        viewerCard({.id = "viewer", .start = local(2026, 12, 16, 11)}),
                                        makeCard({.id = "due", .due = local(2026, 12, 16)})};
  const DayPlanStep step = closeDayRequest(splitAgenda(cards, kPlanDay, now));
  ASSERT_TRUE(step.proposal);
  // The card planned for the day and the one merely due on it both move, in that order; the done
  // card and the viewer's card stay behind.
  EXPECT_EQ(cardIds(step.proposal->postponed), (std::vector<QString>{"open", "due"}));
  EXPECT_TRUE(step.proposal->moves.empty());
  EXPECT_EQ(step.proposal->title, "Dag afsluiten");
  EXPECT_EQ(step.proposal->intro, "Deze kaarten staan nog open.");
  EXPECT_EQ(step.proposal->postponedNote, "Ze schuiven naar morgen, op dezelfde tijd.");
  EXPECT_EQ(step.proposal->confirmLabel, "Naar morgen");
  EXPECT_EQ(step.proposal->undoLabel, "2 kaarten naar morgen");

  const std::vector<UpcomingCard> one{cards[0]};
  EXPECT_EQ(closeDayRequest(splitAgenda(one, kPlanDay, now)).proposal->undoLabel, "1 kaart naar morgen");
  // With nothing to move the message stays empty, where replanRequest puts a text for the user.
  const std::vector<UpcomingCard> viewersOnly{cards[2]};
  const DayPlanStep nothing = closeDayRequest(splitAgenda(viewersOnly, kPlanDay, now));
  EXPECT_FALSE(nothing.proposal);
  EXPECT_TRUE(nothing.message.isEmpty());
}

// Minutes from midnight become a clock time with two digits for the hour: 615 is 10 * 60 + 15, and
// 540 gives 09:00 with its leading zero.
TEST(DayPlanLabels, NameTheNewTime) {
  EXPECT_EQ(movedLabel(615), "Verplaatst naar 10:15");
  EXPECT_EQ(plannedAtLabel(540), "Ingepland om 09:00");
}

// A resize keeps the start and says what it changed; a move (also one that changes the length as
// it goes) names the new time.
TEST(DayPlanLabels, AResizeNamesTheNewDuration) {
  const UpcomingCard card = makeCard({.start = local(2026, 12, 16, 10), .minutes = 60});
  // The card starts at minute 600, the same as the start passed in, so only the length differs and
  // the label names that.
  EXPECT_EQ(changedLabel(card, kPlanDay, 600, 120), "Duur aangepast: 2 u");
  EXPECT_EQ(changedLabel(card, kPlanDay, 600, 45), "Duur aangepast: 45 min");
  EXPECT_EQ(changedLabel(card, kPlanDay, 660, 60), "Verplaatst naar 11:00");
  // The end stays at 11:00 (570 + 90 = 660), yet the start has shifted, and the start decides that
  // this is a move.
  EXPECT_EQ(changedLabel(card, kPlanDay, 570, 90), "Verplaatst naar 09:30");
  // The same clock time on another day is a move.
  EXPECT_EQ(changedLabel(card, local(2026, 12, 17), 600, 120), "Verplaatst naar 10:00");
}

}  // namespace
}  // namespace quorvel
