#include "app/data/api_client_provider.h"

#include "app/auth/auth_providers.h"

namespace quorvel {

const Provider<std::shared_ptr<ApiClient>> apiClientProvider([](Ref& ref) {
  const std::shared_ptr<AuthNotifier> auth = ref.notifier(authProvider);
  auto client =
      std::make_shared<ApiClient>([auth] { return auth->serverUrl(); }, [auth] { return auth->accessToken(); },
                                  [auth] { return auth->refreshTokens(); }, [auth] { return auth->session(); });
  // A call still waiting when its session ends must not be answered into, or be sent again by the
  // network stack for, the next one.
  ref.listen(authProvider, [weak = std::weak_ptr<ApiClient>(client)](const AuthState& state) {
    if (state.status == AuthStatus::signedIn) return;
    if (const std::shared_ptr<ApiClient> alive = weak.lock()) alive->abortAll();
  });
  return client;
});

}  // namespace quorvel
