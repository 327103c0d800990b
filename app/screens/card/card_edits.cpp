#include "app/screens/card/card_edits.h"

#include "app/shell/run_from_ui.h"
#include "app/shell/screen_context.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/checklist_notifier.h"
#include "platform/provider_container.h"

#include <exception>
#include <utility>

namespace quorvel {

namespace {

QCoro::Task<void> cardEditsReloadBoard(ProviderContainer& state, QString boardId, QCoro::Task<void> task) {
  std::exception_ptr failure;
  try {
    co_await std::move(task);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  const auto handle = boardWorkspaceProvider(boardId);
  if (state.contains(handle)) {
    try {
      // A refused write makes this refresh take the server's board whatever its signature.
      co_await state.notifier(handle)->silentRefresh();
    } catch (...) {
      // The board screen's next refresh tries again.
    }
  }
  std::rethrow_exception(failure);
}

QCoro::Task<void> cardEditsReloadChecklist(ProviderContainer& state, QString boardId, QString cardId,
                                           QCoro::Task<void> task) {
  std::exception_ptr failure;
  try {
    co_await std::move(task);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  const auto handle = checklistItemsProvider(cardId);
  if (state.contains(handle)) {
    try {
      co_await state.notifier(handle)->silentRefresh(boardId);
    } catch (...) {
      // The sheet's next refresh tries again.
    }
  }
  std::rethrow_exception(failure);
}

}  // namespace

void runBoardEdit(ScreenContext& context, QWidget* origin, const QString& boardId, QCoro::Task<void> task,
                  const char* what) {
  runFromUi(origin, context.messages, QString(), cardEditsReloadBoard(context.state, boardId, std::move(task)), what);
}

void runChecklistEdit(ScreenContext& context, QWidget* origin, const QString& boardId, const QString& cardId,
                      QCoro::Task<void> task, const char* what) {
  runFromUi(origin, context.messages, QString(),
            cardEditsReloadChecklist(context.state, boardId, cardId, std::move(task)), what);
}

void runCardUpdate(ScreenContext& context, QWidget* origin, const QString& boardId, const QString& cardId,
                   CardDetails details, const char* what) {
  runBoardEdit(context, origin, boardId,
               context.state.notifier(boardWorkspaceProvider(boardId))->updateCardDetails(cardId, std::move(details)),
               what);
}

}  // namespace quorvel
