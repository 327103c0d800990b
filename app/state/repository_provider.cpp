#include "app/state/repository_provider.h"

#include "app/data/api_client_provider.h"

namespace quorvel {

const Provider<std::shared_ptr<QuorvelRepository>> repositoryProvider([](Ref& ref) {
  // The repository holds the client by reference; its deleter keeps the client alive as long.
  std::shared_ptr<ApiClient> api = ref.read(apiClientProvider);
  ref.listen(apiClientProvider, [&ref](const std::shared_ptr<ApiClient>&) { ref.invalidate(repositoryProvider); });
  ApiClient& client = *api;
  return std::shared_ptr<QuorvelRepository>(
      new QuorvelRepository(client), [api = std::move(api)](QuorvelRepository* repository) { delete repository; });
});

}  // namespace quorvel
