/*
 * Starts the slot empty, so readers must handle an absent code.
 */
#include "app/state/pending_join_code_provider.h"

namespace quorvel {

const StateProvider<std::optional<QString>> pendingJoinCodeProvider([](Ref&) { return std::optional<QString>(); });

}  // namespace quorvel
