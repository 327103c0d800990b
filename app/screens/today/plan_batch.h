#pragma once

#include "app/models/upcoming_card.h"
#include "app/services/auto_plan.h"
#include "app/state/card_details.h"
#include "app/state/undo_entry.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <functional>
#include <optional>
#include <vector>

// A confirmed day plan written one card after the other, undone by one entry.
namespace quorvel {

// One card's write of a batch and the write that puts it back.
struct PlanWrite {
  UpcomingCard card;
  CardDetails change;
  CardDetails restore;
  // A move shows at once on the day's agenda: the card's new start and length.
  std::optional<QDateTime> localStart;
  int localMinutes = 0;
};

// The moves first, each to the day at its start minute, then the cards moved on to tomorrow.
QUORVEL_EXPORT std::vector<PlanWrite> planWrites(const QDateTime& day, const std::vector<PlanMove>& moves,
                                                 const std::vector<UpcomingCard>& postponed, const QDateTime& now);

// Sends one write and answers the action that undoes it.
using PlanWriter = std::function<QCoro::Task<UndoEntry::Action>(const PlanWrite&)>;

struct PlanBatchResult {
  std::vector<UndoEntry::Action> restore;  // one per write that succeeded, in batch order
  bool failed = false;                     // a write failed; the ones after it were not sent
};

// Strictly in order, each write awaited before the next; the first failure ends the batch.
QUORVEL_EXPORT QCoro::Task<PlanBatchResult> runPlanBatch(std::vector<PlanWrite> writes, PlanWriter writer);

// Runs the steps in order, awaiting each; a failing step ends it and is raised.
QUORVEL_EXPORT UndoEntry::Action restoreInOrder(std::vector<UndoEntry::Action> steps);

}  // namespace quorvel
