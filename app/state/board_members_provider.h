#pragma once

#include "app/models/board_member.h"
#include "app/models/board_role.h"
#include "app/models/json_reader.h"
#include "platform/provider_container.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

namespace quorvel {

// The members of a board that could be read, and how many could not; dropped when nothing observes it.
extern const FutureProviderFamily<ReadableRecords<BoardMember>, QString> boardMembersProvider;

// Gives a member another role; when the answer is lost, the server's members tell whether it holds.
// The board's members load again.
QCoro::Task<void> changeMemberRole(ProviderContainer& state, QString boardId, QString userId, BoardRole role);
// Removes a member from the board, the same way; then its members and the boards load again.
QCoro::Task<void> removeBoardMember(ProviderContainer& state, QString boardId, QString userId);
// The user `userId` leaves the board; when the answer is lost, left means the board is no longer
// among the server's. Then the boards load again.
QCoro::Task<void> leaveBoard(ProviderContainer& state, QString boardId, QString userId);

}  // namespace quorvel
