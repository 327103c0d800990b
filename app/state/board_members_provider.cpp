#include "app/state/board_members_provider.h"

#include "app/state/boards_notifier.h"
#include "app/state/checked_write.h"
#include "app/state/repository_load.h"

#include <algorithm>

namespace quorvel {

const FutureProviderFamily<ReadableRecords<BoardMember>, QString> boardMembersProvider(
    repositoryLoad(&QuorvelRepository::fetchMemberRecords), Lifetime::autoDispose);

QCoro::Task<void> changeMemberRole(ProviderContainer& state, QString boardId, QString userId, BoardRole role) {
  const auto repository = state.read(repositoryProvider);
  co_await checkedWrite([repository, boardId, userId,
                         role]() -> QCoro::Task<void> { co_await repository->changeMemberRole(boardId, userId, role); },
                        [repository, boardId, userId, role]() -> QCoro::Task<bool> {
                          const QList<BoardMember> held = co_await repository->fetchMembers(boardId);
                          co_return std::any_of(held.begin(), held.end(), [&](const BoardMember& other) {
                            return other.userId() == userId && other.role() == role;
                          });
                        });
  state.invalidate(boardMembersProvider(boardId));
}

QCoro::Task<void> removeBoardMember(ProviderContainer& state, QString boardId, QString userId) {
  const auto repository = state.read(repositoryProvider);
  co_await checkedWrite(
      [repository, boardId, userId]() -> QCoro::Task<void> { co_await repository->removeMember(boardId, userId); },
      [repository, boardId, userId]() -> QCoro::Task<bool> {
        const QList<BoardMember> held = co_await repository->fetchMembers(boardId);
        co_return std::none_of(held.begin(), held.end(),
                               [&](const BoardMember& other) { return other.userId() == userId; });
      });
  state.invalidate(boardMembersProvider(boardId));
  co_await state.notifier(boardsProvider)->reload();
}

QCoro::Task<void> leaveBoard(ProviderContainer& state, QString boardId, QString userId) {
  const auto repository = state.read(repositoryProvider);
  co_await checkedWrite(
      [repository, boardId, userId]() -> QCoro::Task<void> { co_await repository->removeMember(boardId, userId); },
      [repository, boardId]() -> QCoro::Task<bool> {
        const QList<Board> held = co_await repository->fetchBoards();
        co_return std::none_of(held.begin(), held.end(), [&](const Board& board) { return board.id() == boardId; });
      });
  co_await state.notifier(boardsProvider)->reload();
}

}  // namespace quorvel
