/*
 * Starts the slot empty, so readers must handle an absent card.
 */
#include "app/state/pending_share_provider.h"

namespace quorvel {

const StateProvider<std::optional<SharedCard>> pendingShareProvider([](Ref&) { return std::optional<SharedCard>(); });

}  // namespace quorvel
