#include "app/state/inbox_provider.h"

#include "app/state/repository_provider.h"

namespace quorvel {

const FutureProvider<InboxInfo> inboxProvider([](Ref& ref) -> QCoro::Task<InboxInfo> {
  const std::shared_ptr<QuorvelRepository> repository = ref.read(repositoryProvider);
  ref.listen(repositoryProvider, [&ref](const std::shared_ptr<QuorvelRepository>&) { ref.invalidate(inboxProvider); });
  InboxInfo inbox = co_await repository->fetchInbox();
  co_return inbox;
});

}  // namespace quorvel
