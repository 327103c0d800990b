#pragma once

#include "app/models/board_invite.h"
#include "app/models/json_reader.h"
#include "platform/provider_container.h"

#include <QList>
#include <QString>

namespace quorvel {

// The open invitations of a board that could be read, and how many could not; dropped when nothing observes it.
extern const FutureProviderFamily<ReadableRecords<BoardInvite>, QString> boardInvitesProvider;

}  // namespace quorvel
