/*
 * Holds the sign-in session in memory, mirrors it to AuthStore and publishes it as an AuthState.
 * build() reports loading while _restore() reads what was stored; authenticate(), refreshTokens()
 * and signOut() change it afterwards. These flows suspend at network and store calls, so others
 * can run in between: `_session` tells a resumed renewal whether its session still stands, and
 * `_pendingRun` whether the shared renewal is still its own. Tokens are set before
 * _beginSession(), and the session begins before the signed-in state is published.
 */
#include "app/auth/auth_notifier.h"

#include "app/auth/auth_api.h"
#include "app/auth/auth_providers.h"
#include "app/auth/auth_store.h"
#include "app/auth/default_server_url.h"
#include "app/auth/normalize_server_url.h"
#include "app/models/auth_exception.h"
#include "platform/preference_store.h"
#include "platform/secure_store_exception.h"

namespace quorvel {

namespace {
const QString kSessionExpired = QStringLiteral("Je sessie is verlopen. Log opnieuw in.");
}

AuthState AuthNotifier::build() {
  // Both are read before _restore() starts, which uses `_store` straight away.
  _api = ref().read(authApiProvider);
  _store = ref().read(authStoreProvider);
  detach(_restore(), "restoring the session");
  return AuthState{AuthStatus::loading, defaultServerUrl(), std::nullopt, std::nullopt};
}

QCoro::Task<void> AuthNotifier::_restore() {
  auto self = keepAlive();
  std::optional<StoredSession> stored;
  try {
    stored = co_await _store->load();
  } catch (const PreferenceError&) {
    // An unreadable preference file: start as if nothing was stored.
  }
  if (!stored) {
    setState(AuthState{AuthStatus::signedOut, defaultServerUrl(), std::nullopt, std::nullopt});
    co_return;
  }
  // Only the refresh token comes back from the store, so accessToken() is still empty after a
  // restore; refreshTokens() fetches one.
  _refreshToken = stored->refreshToken;
  const bool signedIn = _refreshToken.has_value();
  if (signedIn) _beginSession();
  setState(AuthState{signedIn ? AuthStatus::signedIn : AuthStatus::signedOut, stored->serverUrl, stored->email,
                     std::nullopt});
}

QCoro::Task<void> AuthNotifier::authenticate(bool registering, std::optional<QString> displayName, QString email,
                                             QString password, QString typedAddress, SignInSteps steps) {
  auto self = keepAlive();
  // An address of only blanks and slashes counts as empty: " / " is trimmed to "/", which then
  // loses its slash.
  const QString serverUrl = normalizeServerUrl(typedAddress);
  if (serverUrl.isEmpty()) throw AuthException(QStringLiteral("Vul het adres van je server in."));
  const QString trimmedEmail = email.trimmed();
  std::optional<AuthTokens> tokens;
  if (registering) {
    tokens = co_await _api->registerAccount(serverUrl, trimmedEmail, password, displayName);
  } else {
    tokens = co_await _api->login(serverUrl, trimmedEmail, password);
  }
  _accessToken = tokens->accessToken();
  _refreshToken = tokens->refreshToken();
  // The server's spelling of the address wins; the typed one stands in when the reply has none.
  const QString sessionEmail = tokens->email().value_or(trimmedEmail);
  bool stored = true;
  if (steps.storing) steps.storing();
  try {
    co_await _store->saveSession(sessionEmail, tokens->refreshToken(), serverUrl);
  } catch (const SecureStoreException&) {
    // No keyring: signed in for this run only; the token is never kept anywhere else.
    stored = false;
  }
  // Done after the handler because co_await is not allowed inside a catch block. saveSession() has
  // already written the new address and e-mail, so an older token left behind would be paired with
  // them at the next start.
  if (!stored) co_await _store->clearCredentials();
  _beginSession();
  setState(AuthState{AuthStatus::signedIn, serverUrl, sessionEmail, std::nullopt});
  if (!stored && steps.notRemembered) steps.notRemembered();
}

// The first caller starts a renewal and later ones wait for the same result. Say run 1 is pending
// when the user signs out and in: `_pendingRun` becomes 0 and the next call starts run 2. When run
// 1 ends, 1 differs from 2, so it leaves the newer renewal in place.
QCoro::Task<bool> AuthNotifier::refreshTokens() {
  std::optional<SharedResult<bool>> pending = _pendingRefresh;
  if (!pending) {
    const quint64 run = ++_runs;
    _pendingRun = run;
    pending = SharedResult<bool>::of(_runRefresh(run));
    // A renewal that ended at once leaves nothing pending.
    if (!pending->isSettled() && _pendingRun == run) _pendingRefresh = pending;
  }
  // A copy of its own, since `_pendingRefresh` can be reset while this call waits.
  const SharedResult<bool> result = *pending;
  co_return co_await result;
}

QCoro::Task<bool> AuthNotifier::_runRefresh(quint64 run) {
  auto self = keepAlive();
  std::exception_ptr failure;
  bool renewed = false;
  try {
    renewed = co_await _refresh();
  } catch (...) {
    // Kept until the pending renewal is cleared below; otherwise later callers would keep getting
    // this old failure.
    failure = std::current_exception();
  }
  if (_pendingRun == run) {
    _pendingRefresh.reset();
    _pendingRun = 0;
  }
  if (failure) std::rethrow_exception(failure);
  co_return renewed;
}

QCoro::Task<bool> AuthNotifier::_refresh() {
  // Remembered before the first wait, to be compared with `_session` after each later one.
  const quint64 session = _session;
  if (!_refreshToken) {
    co_await _forget(kSessionExpired);
    co_return false;
  }
  const QString serverUrl = this->serverUrl();
  std::optional<AuthTokens> tokens;
  try {
    tokens = co_await _api->refresh(serverUrl, *_refreshToken);
  } catch (const AuthException&) {
    co_return false;  // server unreachable or odd: the session stays as it is
  }
  if (_session != session) {
    // Signed out or in again meanwhile: these tokens belong to no session any more.
    if (tokens) detach(_api->logout(serverUrl, tokens->refreshToken()), "signing out a stale renewal");
    co_return false;
  }
  if (!tokens) {
    co_await _forget(kSessionExpired);
    co_return false;
  }
  _accessToken = tokens->accessToken();
  _refreshToken = tokens->refreshToken();
  bool stored = true;
  try {
    co_await _store->saveRefreshToken(tokens->refreshToken());
  } catch (const SecureStoreException&) {
    // Kept in memory for this run; the stored one was rotated away, so it goes too.
    stored = false;
  }
  // A sign-out while the token was written must not leave it stored.
  const bool stillOurs = _session == session;
  if (!stored || !stillOurs) co_await _store->clearCredentials();
  // A renewal that could not be stored still counts as true, as its tokens work from memory.
  co_return stillOurs;
}

// Tokens and session go before the wait, so nobody can pick them up while the store is being
// cleared. The address and e-mail stay in the state for the next sign-in.
QCoro::Task<void> AuthNotifier::_forget(std::optional<QString> message) {
  auto self = keepAlive();
  _accessToken.reset();
  _refreshToken.reset();
  _endSession();
  co_await _store->clearCredentials();
  const AuthState current = state();
  setState(AuthState{AuthStatus::signedOut, current.serverUrl, current.email, std::move(message)});
}

QCoro::Task<void> AuthNotifier::signOut() {
  auto self = keepAlive();
  // From here on, calls still in flight renew nothing.
  _endSession();
  // The server needs the refresh token for this call, so _forget() may drop it only afterwards.
  if (_refreshToken) co_await _api->logout(serverUrl(), *_refreshToken);
  co_await _forget(std::nullopt);
}

void AuthNotifier::_beginSession() {
  // `_sessions` only counts up, so numbers do not return: sign in (1), out (0), in again (2). A
  // renewal begun in session 1 therefore cannot mistake session 2 for its own.
  _session = ++_sessions;
  _pendingRefresh.reset();
  _pendingRun = 0;
}

void AuthNotifier::_endSession() {
  _session = 0;
  _pendingRefresh.reset();
  _pendingRun = 0;
}

}  // namespace quorvel
