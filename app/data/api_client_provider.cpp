#include "app/data/api_client_provider.h"

#include "app/auth/auth_providers.h"

namespace quorvel {

const Provider<std::shared_ptr<ApiClient>> apiClientProvider([](Ref& ref) {
  const std::shared_ptr<AuthNotifier> auth = ref.notifier(authProvider);
  return std::make_shared<ApiClient>([auth] { return auth->serverUrl(); }, [auth] { return auth->accessToken(); },
                                     [auth] { return auth->refreshTokens(); }, [auth] { return auth->session(); });
});

}  // namespace quorvel
