#pragma once

#include "app/models/auth_state.h"
#include "platform/provider_container.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class AuthApi;
class AuthStore;
class AuthTokens;

// The one holder of the session: restores it at start, signs in, renews the tokens (one renewal
// at a time, shared by every call that waits for it), forgets and signs out. The tokens live in
// memory here; only the refresh token is also stored, and only in the secure store.
class AuthNotifier : public Notifier<AuthState> {
public:
  AuthState build() override;

  using SignInSteps = quorvel::SignInSteps;

  // Fails with AuthException, or with the preference store's failure after the tokens were taken.
  QCoro::Task<void> authenticate(bool registering, std::optional<QString> displayName, QString email, QString password,
                                 QString typedAddress, SignInSteps steps = {});
  // True when new tokens are in place.
  QCoro::Task<bool> refreshTokens();
  // Never fails.
  QCoro::Task<void> signOut();

  QString serverUrl() const { return state().serverUrl; }
  std::optional<QString> accessToken() const { return _accessToken; }
  // Changes whenever a session begins or ends; 0 while none is active.
  quint64 session() const { return _session; }

private:
  QCoro::Task<void> _restore();
  QCoro::Task<bool> _runRefresh(quint64 run);
  QCoro::Task<bool> _refresh();
  QCoro::Task<void> _forget(std::optional<QString> message);
  void _beginSession();
  void _endSession();

  std::shared_ptr<AuthApi> _api;
  std::shared_ptr<AuthStore> _store;
  std::optional<QString> _accessToken;
  std::optional<QString> _refreshToken;
  std::optional<SharedResult<bool>> _pendingRefresh;
  quint64 _pendingRun = 0;
  quint64 _runs = 0;
  quint64 _session = 0;
  quint64 _sessions = 0;
};

}  // namespace quorvel
