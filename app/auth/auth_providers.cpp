/*
 * Wires up the sign-in objects: the AuthStore gets both device stores, the AuthApi its default
 * limits, and the notifier reads the two when it is built.
 */
#include "app/auth/auth_providers.h"

#include "app/auth/auth_api.h"
#include "app/auth/auth_store.h"
#include "platform/preference_store_provider.h"
#include "platform/secure_store_provider.h"

namespace quorvel {

const Provider<std::shared_ptr<AuthStore>> authStoreProvider([](Ref& ref) {
  return std::make_shared<AuthStore>(ref.read(preferenceStoreProvider), ref.read(secureStoreProvider));
});

const Provider<std::shared_ptr<AuthApi>> authApiProvider([](Ref&) { return std::make_shared<AuthApi>(); });

const NotifierProvider<AuthNotifier> authProvider;

}  // namespace quorvel
