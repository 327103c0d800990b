#include "app/screens/week/week_card_writes.h"

#include "app/screens/week/week_proposal_model.h"
#include "app/services/record_facts.h"
#include "app/state/agenda_provider.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/undo_provider.h"
#include "platform/provider_container.h"

#include <QStringList>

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

// A refused undo: the boards it wrote through come back from the server, and with them the days.
QCoro::Task<void> weekCardUndoRepair(ProviderContainer* state,
                                     std::shared_ptr<const std::vector<WeekCardUndoStep>> steps) {
  QStringList boards;
  for (const WeekCardUndoStep& step : *steps) {
    if (!boards.contains(step.boardId)) boards.append(step.boardId);
  }
  for (const QString& boardId : boards) {
    const auto handle = boardWorkspaceProvider(boardId);
    if (!state->contains(handle)) continue;
    try {
      co_await state->notifier(handle)->silentRefresh();
    } catch (...) {
      // Its next refresh tries again.
    }
  }
  state->invalidate(agendaProvider);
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
    // A batch that stopped halfway says so itself; its undo stays in the history, unannounced.
    undo->push(UndoEntry(
        kWeekPlanUndoLabel, [container, steps] { return weekCardUndoAll(container, steps); }, !result.failed,
        [container, steps] { return weekCardUndoRepair(container, steps); }));
  }
  co_return result;
}

}  // namespace quorvel
