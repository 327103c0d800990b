#pragma once

#include "app/models/auth_state.h"
#include "platform/provider_container.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace quorvel {

// The session as the screens meet it; the session holder under the state side keeps it.
AuthState currentSession(ProviderContainer& state);
// `onMessage` runs with the session's message whenever it changes, and at once when `fire` says so.
[[nodiscard]] Subscription listenToSessionMessage(ProviderContainer& state,
                                                  std::function<void(const std::optional<QString>&)> onMessage,
                                                  Fire fire = Fire::onChange);
// Signs in, or registers when `displayName` is given with `registering`. Fails with AuthException,
// or with the preference store's failure after the tokens were taken.
QCoro::Task<void> signIn(ProviderContainer& state, bool registering, std::optional<QString> displayName, QString email,
                         QString password, QString typedAddress, SignInSteps steps = {});
// Never fails.
QCoro::Task<void> signOut(ProviderContainer& state);

}  // namespace quorvel
