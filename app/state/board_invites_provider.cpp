#include "app/state/board_invites_provider.h"

#include "app/models/api_exception.h"
#include "app/models/lost_answer.h"
#include "app/state/checked_write.h"
#include "app/state/repository_load.h"

#include <algorithm>
#include <exception>

namespace quorvel {

const FutureProviderFamily<ReadableRecords<BoardInvite>, QString> boardInvitesProvider(
    repositoryLoad(&QuorvelRepository::fetchInviteRecords), Lifetime::autoDispose);

QCoro::Task<std::optional<NewInvite>> createBoardInvite(ProviderContainer& state, QString boardId, BoardRole role,
                                                        int expiresInDays, int maxUses) {
  // The invitations shown now: after a lost answer, one new since is the one the server made.
  std::optional<QList<BoardInvite>> shown;
  if (const auto read = state.read(boardInvitesProvider(boardId)).currentValueOrNone()) shown = read->records;
  const auto repository = state.read(repositoryProvider);
  std::optional<NewInvite> made;
  std::exception_ptr failure;
  try {
    made = co_await repository->createInvite(boardId, role, expiresInDays, maxUses);
  } catch (...) {
    failure = std::current_exception();
  }
  bool held = false;
  if (failure && isLostAnswer(failure) && shown) {
    try {
      const QList<BoardInvite> now = co_await repository->fetchInvites(boardId);
      held = std::any_of(now.begin(), now.end(), [&](const BoardInvite& invite) {
        const bool known = std::any_of(shown->begin(), shown->end(),
                                       [&](const BoardInvite& before) { return before.id() == invite.id(); });
        return !known && invite.role() == role && invite.maxUses() == maxUses && invite.uses() == 0;
      });
    } catch (...) {
      // Not known: the create's own failure is told.
    }
  }
  if (failure && !held) std::rethrow_exception(failure);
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
