#include "app/state/board_members_provider.h"

#include "app/state/repository_load.h"

namespace quorvel {

const FutureProviderFamily<QList<BoardMember>, QString> boardMembersProvider(
    repositoryLoad(&QuorvelRepository::fetchMembers), Lifetime::autoDispose);

}  // namespace quorvel
