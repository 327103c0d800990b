#pragma once

#include "platform/preference_store.h"
#include "platform/provider_container.h"

#include <memory>

namespace quorvel {

// The path of the preference file; the user's "Sorvane" INI file unless a scope replaces it.
extern const Provider<QString> preferenceFilePathProvider;

// The one preference store of the scope: the INI file at preferenceFilePathProvider.
extern const Provider<std::shared_ptr<PreferenceStore>> preferenceStoreProvider;

}  // namespace quorvel
