#include "app/state/cover_loader_provider.h"

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/data/cover_loader.h"

namespace quorvel {

const Provider<std::shared_ptr<CoverLoader>> coverLoaderProvider([](Ref& ref) {
  // The server's own origin may serve covers; it is read at each fetch, so a new sign-in's holds.
  std::weak_ptr<ApiClient> api = ref.read(apiClientProvider);
  ref.listen(apiClientProvider, [&ref](const std::shared_ptr<ApiClient>&) { ref.invalidate(coverLoaderProvider); });
  return std::make_shared<CoverLoader>(systemTimers(), CoverLoaderLimits{}, [api] {
    const std::shared_ptr<ApiClient> client = api.lock();
    return client ? client->baseUrl() : QString();
  });
});

void loadCover(ProviderContainer& state, const QString& address, QObject* context,
               std::function<void(const QImage&)> done) {
  state.read(coverLoaderProvider)->load(address, context, std::move(done));
}

}  // namespace quorvel
