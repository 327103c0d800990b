/*
 * Hands changes of the card sheet to runFromUi together with a repair that reloads what the change
 * touched. runCardUpdate asks the board's notifier for the updateCardDetails task and goes through
 * runBoardEdit, so it shares the board repair; checklist changes bring a repair that refreshes
 * just that card's checklist.
 */
#include "app/screens/card/card_edits.h"

#include "app/screens/common/board_repair.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/checklist_notifier.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/provider_container.h"

#include <utility>

namespace quorvel {

namespace {

QCoro::Task<void> cardEditsRefreshChecklist(ProviderContainer& state, QString boardId, QString cardId) {
  const auto handle = checklistItemsProvider(cardId);
  // A checklist the container does not hold is skipped, and the repair then ends without a
  // refresh.
  if (state.contains(handle)) co_await state.notifier(handle)->silentRefresh(boardId);
}

}  // namespace

// A refused edit brings the server's state back; the sheet's next refresh retries a failed reload.
void runBoardEdit(ScreenContext& context, QWidget* origin, const QString& boardId, QCoro::Task<void> task,
                  const char* what) {
  // The repair may run after the caller has returned, so it owns a copy of the id; the container
  // is held by reference and must outlive it.
  ProviderContainer& state = context.state;
  runFromUi(origin, context.messages, std::move(task),
            {.repair = [&state, boardId] { return repairBoard(state, boardId); }, .what = what});
}

void runChecklistEdit(ScreenContext& context, QWidget* origin, const QString& boardId, const QString& cardId,
                      QCoro::Task<void> task, const char* what) {
  ProviderContainer& state = context.state;
  runFromUi(origin, context.messages, std::move(task),
            {.repair = [&state, boardId, cardId] { return cardEditsRefreshChecklist(state, boardId, cardId); },
             .what = what});
}

void runCardUpdate(ScreenContext& context, QWidget* origin, const QString& boardId, const QString& cardId,
                   CardDetails details, const char* what) {
  runBoardEdit(context, origin, boardId,
               context.state.notifier(boardWorkspaceProvider(boardId))->updateCardDetails(cardId, std::move(details)),
               what);
}

}  // namespace quorvel
