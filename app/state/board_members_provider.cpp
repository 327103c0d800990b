/*
 * Wraps the repository's fetchMemberRecords in an auto-disposed provider family; the QString key
 * selects the request.
 */
#include "app/state/board_members_provider.h"

#include "app/state/repository_load.h"

namespace quorvel {

const FutureProviderFamily<ReadableRecords<BoardMember>, QString> boardMembersProvider(
    repositoryLoad(&QuorvelRepository::fetchMemberRecords), Lifetime::autoDispose);

}  // namespace quorvel
