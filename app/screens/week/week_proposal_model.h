#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "app/models/availability.h"
#include "app/models/cal_event.h"
#include "app/models/upcoming_card.h"
#include "app/services/week_plan.h"
#include "app/state/card_details.h"
#include "platform/export.h"

// "Plan mijn week" before anything is written: the plan, the words of its dialog and the fields
// each move writes and its undo writes back.
namespace quorvel {

// The proposal for today and the six days after, or the message shown instead of the dialog. Cards
// of boards the user only views are left where they are.
struct WeekPlanStep {
  std::optional<WeekProposal> proposal;
  QString message;
};
QUORVEL_EXPORT WeekPlanStep weekPlanRequest(const std::vector<UpcomingCard>& upcoming, const Availability& availability,
                                            const std::vector<CalEvent>& events, const QDateTime& now);

// The dialog's first line for n moves.
QUORVEL_EXPORT QString weekProposalIntro(int moves);

// The moves of one day, in the proposal's order; they point into the proposal.
struct WeekProposalDay {
  QDateTime day;
  QString heading;  // "Woensdag 16 december"
  std::vector<const WeekMove*> moves;
};
// A new group starts where a move's day differs from the one before it.
QUORVEL_EXPORT std::vector<WeekProposalDay> proposalDays(const std::vector<WeekMove>& moves);
std::vector<WeekProposalDay> proposalDays(std::vector<WeekMove>&&) = delete;

// "10:00 – 11:30"; an end at minute 1440 reads "00:00".
QUORVEL_EXPORT QString moveTimeRange(const WeekMove& move);

// The start and duration a move writes (the due date stays), and the old ones its undo writes back;
// a card without a start or duration gets none again.
QUORVEL_EXPORT CardDetails weekMoveDetails(const WeekMove& move);
QUORVEL_EXPORT CardDetails weekMoveUndo(const UpcomingCard& card);

inline const QString kWeekPlanUndoLabel = QStringLiteral("Week ingepland");

}  // namespace quorvel
