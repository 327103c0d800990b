#include "app/screens/today/board_holder.h"

#include "app/state/board_workspace_notifier.h"
#include "platform/provider_container.h"

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <chrono>

namespace quorvel {

QCoro::Task<std::shared_ptr<BoardWorkspaceNotifier>> boardHolderOf(ProviderContainer& state, QString boardId,
                                                                   QString cardId) {
  const BoardWorkspace workspace = co_await state.future(boardWorkspaceProvider(boardId));
  const QList<QuorvelCard>& cards = workspace.cards();
  const bool holds = std::any_of(cards.begin(), cards.end(), [&](const QuorvelCard& c) { return c.id() == cardId; });
  if (!holds) {
    state.invalidate(boardWorkspaceProvider(boardId));
    // The discard takes effect at the next turn (or after the round of listeners this may run
    // in); until then the holder still answers with the stale board.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await state.future(boardWorkspaceProvider(boardId));
  }
  co_return state.notifier(boardWorkspaceProvider(boardId));
}

}  // namespace quorvel
