/*
 * Turns a confirmed day plan into card writes, sends them one by one and bundles their undo
 * actions. planWrites pairs each change with the values the card had before, runPlanBatch passes
 * the pairs to a writer and collects the undo actions it answers, and restoreInOrder makes one
 * action out of such a list.
 */
#include "app/screens/today/plan_batch.h"

#include "app/services/date_utils.h"

#include <exception>
#include <memory>
#include <utility>

namespace quorvel {

std::vector<PlanWrite> planWrites(const QDateTime& day, const std::vector<PlanMove>& moves,
                                  const std::vector<UpcomingCard>& postponed, const QDateTime& now) {
  std::vector<PlanWrite> writes;
  writes.reserve(moves.size() + postponed.size());
  for (const PlanMove& move : moves) {
    const QuorvelCard& card = move.card.card();
    const QDateTime start = atMinute(day, move.start);
    PlanWrite write{.card = move.card, .localStart = start, .localMinutes = move.minutes};
    write.change.startAt = Maybe<QDateTime>(start);
    write.change.durationMinutes = Maybe<int>(move.minutes);
    write.restore.startAt = Maybe<QDateTime>(card.startAt());
    write.restore.durationMinutes = Maybe<int>(card.durationMinutes());
    writes.push_back(std::move(write));
  }
  for (const UpcomingCard& entry : postponed) {
    const QuorvelCard& card = entry.card();
    const Postponement next = postponeToTomorrow(card, now);
    PlanWrite write{.card = entry};
    // Just the fields that the postponement moves are written and restored; localStart stays empty
    // for these cards.
    if (next.startAt) {
      write.change.startAt = Maybe<QDateTime>(next.startAt);
      write.restore.startAt = Maybe<QDateTime>(card.startAt());
    }
    if (next.dueDate) {
      write.change.dueDate = next.dueDate;
      if (card.dueDate()) {
        write.restore.dueDate = card.dueDate();
      } else {
        // With no earlier due date there is no value to put back, so the restore asks for the new
        // one to be cleared.
        write.restore.clearDueDate = true;
      }
    }
    writes.push_back(std::move(write));
  }
  return writes;
}

// Both parameters are taken by value so that the coroutine owns them across its awaits.
QCoro::Task<PlanBatchResult> runPlanBatch(std::vector<PlanWrite> writes, PlanWriter writer) {
  PlanBatchResult result;
  for (const PlanWrite& write : writes) {
    try {
      UndoEntry::Action undo = co_await writer(write);
      result.restore.push_back(std::move(undo));
    } catch (...) {
      // The undo actions gathered so far stay in the result: if the second of three writes throws,
      // restore holds one action.
      result.failed = true;
      break;
    }
  }
  co_return result;
}

UndoEntry::Action restoreInOrder(std::vector<UndoEntry::Action> steps) {
  auto shared = std::make_shared<const std::vector<UndoEntry::Action>>(std::move(steps));
  return [shared]() -> QCoro::Task<void> {
    // The entry holds the steps; a copy keeps them alive while this run awaits.
    const auto steps = shared;  // NOLINT(performance-unnecessary-copy-initialization)
    for (const UndoEntry::Action& step : *steps) co_await step();
  };
}

}  // namespace quorvel
