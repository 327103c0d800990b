#pragma once

#include "app/auth/auth_notifier.h"
#include "platform/provider_container.h"

#include <memory>

namespace quorvel {

class AuthApi;
class AuthStore;

// The one AuthStore, on the preference store and the secure store.
extern const Provider<std::shared_ptr<AuthStore>> authStoreProvider;
// The one AuthApi, with its own HTTP client.
extern const Provider<std::shared_ptr<AuthApi>> authApiProvider;
// The session: screens observe its AuthState, actions call its AuthNotifier.
extern const NotifierProvider<AuthNotifier> authProvider;

}  // namespace quorvel
