/*
 * Loads the inbox through the repository and invalidates itself when that changes, so the old
 * repository's answer is not kept.
 */
#include "app/state/inbox_provider.h"

#include "app/state/repository_load.h"

namespace quorvel {

const FutureProvider<InboxInfo> inboxProvider([](Ref& ref) -> QCoro::Task<InboxInfo> {
  ref.listen(repositoryProvider, [&ref](const std::shared_ptr<QuorvelRepository>&) { ref.invalidate(inboxProvider); });
  return loadFromRepository(ref, &QuorvelRepository::fetchInbox);
});

}  // namespace quorvel
