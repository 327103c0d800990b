/*
 * Builds the INI-backed store from whatever path the path handle yields, so replacing that
 * handle's factory before the first read redirects the store.
 */
#include "platform/preference_store_provider.h"

#include "platform/settings_preference_store.h"

namespace quorvel {

const Provider<QString> preferenceFilePathProvider([](Ref&) { return SettingsPreferenceStore::defaultFilePath(); });

const Provider<std::shared_ptr<PreferenceStore>> preferenceStoreProvider(
    [](Ref& ref) -> std::shared_ptr<PreferenceStore> {
      return std::make_shared<SettingsPreferenceStore>(ref.read(preferenceFilePathProvider));
    });

}  // namespace quorvel
