/*
 * Binds the store interface to NativeSecureStore, whose builder takes nothing from its Ref.
 */
#include "platform/secure_store_provider.h"

#include "platform/native_secure_store.h"

namespace quorvel {

const Provider<std::shared_ptr<SecureStore>> secureStoreProvider([](Ref&) -> std::shared_ptr<SecureStore> {
  return std::make_shared<NativeSecureStore>();
});

}  // namespace quorvel
