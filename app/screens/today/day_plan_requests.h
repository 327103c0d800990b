#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "app/models/availability.h"
#include "app/models/cal_event.h"
#include "app/models/upcoming_card.h"
#include "app/services/auto_plan.h"
#include "app/services/day_layout.h"
#include "app/services/focus.h"
#include "platform/export.h"

// What the day's planning actions propose, before anything is written: the cards they take, the
// plan, and the words of the proposal dialog and of the batch's undo entry.
namespace quorvel {

struct ProposalRequest {
  QString title;
  QString intro;
  std::vector<PlanMove> moves;
  std::vector<UpcomingCard> postponed;
  QString postponedNote;
  QString confirmLabel;
  QString undoLabel;
};

// Either a proposal to show, or a message instead (empty: the action does nothing at all).
struct DayPlanStep {
  std::optional<ProposalRequest> proposal;
  QString message;
};

// "Herplan mijn dag": the missed and open deadline cards by focus score, placed again into what is
// left of the day; what does not fit goes to tomorrow.
QUORVEL_EXPORT DayPlanStep replanRequest(const DayAgenda& agenda, const Availability& availability, int energy,
                                         const std::vector<CalEvent>& events, const QDateTime& day,
                                         const QDateTime& now);

// "Plan je focus in": the picks without a start, or whose start has passed, into today's free time.
QUORVEL_EXPORT DayPlanStep focusRequest(const std::vector<FocusPick>& picks, const DayAgenda& agenda,
                                        const Availability& availability, const std::vector<CalEvent>& events,
                                        const QDateTime& day, const QDateTime& now);

// "Dag afsluiten": every open card of the day to tomorrow.
QUORVEL_EXPORT DayPlanStep closeDayRequest(const DayAgenda& agenda);

// "Verplaatst naar 10:15", after a move on the timeline.
QUORVEL_EXPORT QString movedLabel(int start);
// After a change on the timeline: "Duur aangepast: 2 u" when only the length changed (a resize, the
// block starting where it did on the day), else movedLabel.
QUORVEL_EXPORT QString changedLabel(const UpcomingCard& card, const QDateTime& day, int start, int minutes);
// "Ingepland om 10:15", after planning a tray card.
QUORVEL_EXPORT QString plannedAtLabel(int start);

}  // namespace quorvel
