#include "app/state/board_invites_provider.h"

#include "app/models/api_exception.h"
#include "app/state/checked_write.h"
#include "app/state/repository_load.h"

#include <algorithm>

namespace quorvel {

const FutureProviderFamily<QList<BoardInvite>, QString> boardInvitesProvider(
    repositoryLoad(&QuorvelRepository::fetchInvites), Lifetime::autoDispose);

QCoro::Task<NewInvite> createBoardInvite(ProviderContainer& state, QString boardId, BoardRole role, int expiresInDays,
                                         int maxUses) {
  const NewInvite made = co_await state.read(repositoryProvider)->createInvite(boardId, role, expiresInDays, maxUses);
  state.invalidate(boardInvitesProvider(boardId));
  co_return made;
}

QCoro::Task<void> revokeBoardInvite(ProviderContainer& state, QString boardId, QString inviteId) {
  const auto repository = state.read(repositoryProvider);
  try {
    co_await checkedWrite([repository, boardId,
                           inviteId]() -> QCoro::Task<void> { co_await repository->revokeInvite(boardId, inviteId); },
                          [repository, boardId, inviteId]() -> QCoro::Task<bool> {
                            const QList<BoardInvite> held = co_await repository->fetchInvites(boardId);
                            co_return std::none_of(held.begin(), held.end(),
                                                   [&](const BoardInvite& invite) { return invite.id() == inviteId; });
                          });
  } catch (const ApiException& error) {
    // Gone already: what the user asked for holds.
    if (error.statusCode != 404) throw;
  }
  state.invalidate(boardInvitesProvider(boardId));
}

}  // namespace quorvel
