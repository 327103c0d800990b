/*
 * Gives the screens plain functions over the session holder, so that reading, observing, signing
 * in and signing out all go through authProvider.
 */
#include "app/state/session.h"

#include "app/auth/auth_providers.h"

#include <memory>
#include <utility>

namespace quorvel {

AuthState currentSession(ProviderContainer& state) { return state.read(authProvider); }

Subscription listenToSessionMessage(ProviderContainer& state,
                                    std::function<void(const std::optional<QString>&)> onMessage, Fire fire) {
  // Selecting the message keeps other session changes from running the callback.
  return state.listen(authProvider, &AuthState::message, std::move(onMessage), fire);
}

QCoro::Task<void> signIn(ProviderContainer& state, bool registering, std::optional<QString> displayName, QString email,
                         QString password, QString typedAddress, SignInSteps steps) {
  // The pointer lives in the coroutine frame, so the holder outlasts the awaited call.
  const std::shared_ptr<AuthNotifier> session = state.notifier(authProvider);
  co_await session->authenticate(registering, std::move(displayName), std::move(email), std::move(password),
                                 std::move(typedAddress), std::move(steps));
}

QCoro::Task<void> signOut(ProviderContainer& state) {
  const std::shared_ptr<AuthNotifier> session = state.notifier(authProvider);
  co_await session->signOut();
}

}  // namespace quorvel
