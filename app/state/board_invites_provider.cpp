#include "app/state/board_invites_provider.h"

#include "app/state/repository_load.h"

namespace quorvel {

const FutureProviderFamily<QList<BoardInvite>, QString> boardInvitesProvider(
    repositoryLoad(&QuorvelRepository::fetchInvites), Lifetime::autoDispose);

}  // namespace quorvel
