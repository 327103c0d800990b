#pragma once

#include "platform/provider_container.h"
#include "platform/secure_store.h"

#include <memory>

namespace quorvel {

// The one secure credential store: the host program's, unless a scope replaces it.
extern const Provider<std::shared_ptr<SecureStore>> secureStoreProvider;

}  // namespace quorvel
