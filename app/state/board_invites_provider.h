#pragma once

#include "app/models/board_invite.h"
#include "app/models/board_role.h"
#include "app/models/json_reader.h"
#include "app/models/new_invite.h"
#include "platform/provider_container.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

// The open invitations of a board that could be read, and how many could not; dropped when nothing observes it.
extern const FutureProviderFamily<ReadableRecords<BoardInvite>, QString> boardInvitesProvider;

// Makes an invitation to the board; its invitations load again. When the answer is lost and one
// new since among the open invitations is the one made, it is made without a code: none.
QCoro::Task<std::optional<NewInvite>> createBoardInvite(ProviderContainer& state, QString boardId, BoardRole role,
                                                        int expiresInDays, int maxUses);
// Revokes an invitation, which stands also when the server had none of that id any more, or when
// an answer lost leaves it gone from the server's list; its invitations load again.
QCoro::Task<void> revokeBoardInvite(ProviderContainer& state, QString boardId, QString inviteId);

}  // namespace quorvel
