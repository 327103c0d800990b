/*
 * Attaches the host's two plug-ins to the engine, each through the registrar of its service name.
 */
#include "register_native_plugins.h"

#include "engine/engine.h"
#include "plugins/secure_store_plugin.h"
#include "plugins/url_launcher_plugin.h"

namespace quorvel {

void registerNativePlugins(Engine& engine) {
  registerSecureStorePlugin(engine.registrarFor(kSecureStoreService));
  registerUrlLauncherPlugin(engine.registrarFor(kUrlLauncherService));
}

}  // namespace quorvel
