/*
 * Wraps the repository's fetchInviteRecords in an auto-disposed provider family; the QString key
 * selects the request.
 */
#include "app/state/board_invites_provider.h"

#include "app/state/repository_load.h"

namespace quorvel {

const FutureProviderFamily<ReadableRecords<BoardInvite>, QString> boardInvitesProvider(
    repositoryLoad(&QuorvelRepository::fetchInviteRecords), Lifetime::autoDispose);

}  // namespace quorvel
