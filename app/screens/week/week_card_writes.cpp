#include "app/screens/week/week_card_writes.h"

#include "app/screens/week/week_proposal_model.h"
#include "app/services/record_facts.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/undo_provider.h"
#include "platform/provider_container.h"

#include <memory>

namespace quorvel {

namespace {

bool weekCardWritesHolds(const BoardWorkspace& workspace, const QString& cardId) {
  for (const QuorvelCard& card : workspace.cards())
    if (card.id() == cardId) return true;
  return false;
}

struct WeekCardUndoStep {
  QString boardId;
  QString cardId;
  CardDetails details;
};

// In the order applied; a failure stops the rest and what was restored stays.
QCoro::Task<void> weekCardUndoAll(ProviderContainer* state,
                                  std::shared_ptr<const std::vector<WeekCardUndoStep>> steps) {
  for (const WeekCardUndoStep& step : *steps) co_await writeWeekCard(*state, step.boardId, step.cardId, step.details);
}

}  // namespace

QCoro::Task<void> writeWeekCard(ProviderContainer& state, QString boardId, QString cardId, CardDetails details) {
  const auto handle = boardWorkspaceProvider(boardId);
  const BoardWorkspace workspace = co_await state.future(handle);
  if (!weekCardWritesHolds(workspace, cardId)) {
    state.invalidate(handle);
    co_await state.future(handle);
  }
  const std::shared_ptr<BoardWorkspaceNotifier> holder = state.notifier(handle);
  co_await holder->updateCardDetails(cardId, details);
}

QCoro::Task<WeekPlanApplied> applyWeekMoves(ProviderContainer& state, std::vector<WeekMove> moves) {
  // The undo history is held for the whole batch, so the entry lands where the batch began.
  const std::shared_ptr<UndoNotifier> undo = state.notifier(undoProvider);
  auto steps = std::make_shared<std::vector<WeekCardUndoStep>>();
  WeekPlanApplied result;
  for (const WeekMove& move : moves) {
    try {
      co_await writeWeekCard(state, move.card.boardId(), idOf(move.card), weekMoveDetails(move));
    } catch (...) {
      result.failed = true;
    }
    if (result.failed) break;
    steps->push_back({move.card.boardId(), idOf(move.card), weekMoveUndo(move.card)});
    ++result.applied;
  }
  if (result.applied > 0) {
    ProviderContainer* container = &state;
    undo->push(UndoEntry(
        kWeekPlanUndoLabel, [container, steps] { return weekCardUndoAll(container, steps); }, true));
  }
  co_return result;
}

}  // namespace quorvel
