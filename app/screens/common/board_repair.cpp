/*
 * Refreshes a board through its workspace notifier when the container holds that provider;
 * otherwise the task completes without doing anything.
 */
#include "app/screens/common/board_repair.h"

#include "app/state/board_workspace_notifier.h"
#include "platform/provider_container.h"

namespace quorvel {

QCoro::Task<void> repairBoard(ProviderContainer& state, QString boardId) {
  const auto handle = boardWorkspaceProvider(boardId);
  if (state.contains(handle)) co_await state.notifier(handle)->silentRefresh();
}

}  // namespace quorvel
