#pragma once

#include "app/models/board_invite.h"
#include "platform/provider_container.h"

#include <QList>
#include <QString>

namespace quorvel {

// The open invitations of a board; dropped when nothing observes it.
extern const FutureProviderFamily<QList<BoardInvite>, QString> boardInvitesProvider;

}  // namespace quorvel
