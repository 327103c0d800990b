/*
 * Fills the engine's service table with a credential store and a link launcher, each owned by the
 * engine from then on.
 */
#include "host/services/register_native_services.h"

#include "engine/engine.h"
#include "host/services/secure_store_service.h"
#include "host/services/url_launcher_service.h"

namespace quorvel {

void registerNativeServices(Engine& engine) {
  engine.registerService(kSecureStoreService, std::make_unique<SecureStoreService>());
  engine.registerService(kUrlLauncherService, std::make_unique<UrlLauncherService>());
}

}  // namespace quorvel
