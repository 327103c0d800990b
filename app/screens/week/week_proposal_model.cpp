/*
 * Turns the user's cards, availability and events into a week plan, and that plan into the texts
 * and field values around it. weekPlanRequest returns either a proposal or a message, and
 * proposalDays and moveTimeRange shape its moves for display. weekMoveDetails and weekMoveUndo
 * form a pair over the same two fields, so a field added to one belongs in the other as well.
 */
#include "app/screens/week/week_proposal_model.h"

#include "app/models/board_role.h"
#include "app/services/date_utils.h"
#include "app/services/record_facts.h"

namespace quorvel {

WeekPlanStep weekPlanRequest(const std::vector<UpcomingCard>& upcoming, const Availability& availability,
                             const std::vector<CalEvent>& events, const QDateTime& now) {
  // A viewer's card cannot be written: proposing it would only fail the batch at that card.
  std::vector<UpcomingCard> candidates = weekCandidates(upcoming, now);
  std::erase_if(candidates, [](const UpcomingCard& card) { return card.role() == BoardRole::viewer; });
  // Only the candidates lose the viewer's cards; the last argument is still the full list.
  WeekProposal proposal = planWeek(availability, candidates, events, now, upcoming);
  if (proposal.isEmpty()) return {std::nullopt, QStringLiteral("Alles wat deze week moet staat al ingepland.")};
  return {std::move(proposal), QString()};
}

QString weekProposalIntro(int moves) {
  if (moves == 0) return QStringLiteral("Er past niets meer in de vrije tijd die je hebt.");
  return QString::number(moves) + QStringLiteral(" ") +
         (moves == 1 ? QStringLiteral("taak krijgt") : QStringLiteral("taken krijgen")) +
         QStringLiteral(" een plek in je vrije tijd, rond je diensten en afspraken.");
}

std::vector<WeekProposalDay> proposalDays(const std::vector<WeekMove>& moves) {
  std::vector<WeekProposalDay> days;
  for (const WeekMove& move : moves) {
    // Only the last group is compared, so a day is one group only if its moves are adjacent:
    // Wednesday, Wednesday, Thursday gives two groups, Wednesday, Thursday, Wednesday three.
    if (days.empty() || days.back().day.date() != move.day.date()) {
      QString heading = formatDutch(move.day, QStringLiteral("EEEE d MMMM"));
      if (!heading.isEmpty()) heading[0] = heading[0].toUpper();
      days.push_back({move.day, heading, {}});
    }
    days.back().moves.push_back(&move);
  }
  return days;
}

// Start and length are in minutes: 600 with 90 ends at 690, which reads "10:00 – 11:30".
QString moveTimeRange(const WeekMove& move) {
  return clockText(move.start) + QStringLiteral(" – ") + clockText(move.start + move.minutes);
}

CardDetails weekMoveDetails(const WeekMove& move) {
  CardDetails details;
  details.startAt = Maybe<QDateTime>(atMinute(move.day, move.start));
  details.durationMinutes = Maybe<int>(move.minutes);
  return details;
}

// Reads the old values from the card itself, so it needs the card as it was before the move.
CardDetails weekMoveUndo(const UpcomingCard& card) {
  CardDetails details;
  details.startAt = Maybe<QDateTime>(startOf(card));
  details.durationMinutes = Maybe<int>(card.card().durationMinutes());
  return details;
}

}  // namespace quorvel
