/*
 * Splits a session over two stores: address and e-mail go to the preferences, the refresh token to
 * the secure store. AuthNotifier loads it at start, saves after a sign-in or renewal and clears
 * the token at the end.
 */
#include "app/auth/auth_store.h"

#include "platform/secure_store_exception.h"

namespace quorvel {

namespace {
// Sessions already on devices are found by these keys; a renamed key would lose them.
const QString kServerUrl = QStringLiteral("auth_server_url");
const QString kEmail = QStringLiteral("auth_email");
const QString kRefreshToken = QStringLiteral("auth_refresh_token");
}  // namespace

AuthStore::AuthStore(std::shared_ptr<PreferenceStore> preferences, std::shared_ptr<SecureStore> secureStore)
    : _preferences(std::move(preferences)), _secureStore(std::move(secureStore)) {}

QCoro::Task<std::optional<StoredSession>> AuthStore::load() {
  const std::optional<QString> serverUrl = _preferences->getString(kServerUrl);
  // The address decides whether there is a session to return; e-mail and token may each be
  // missing.
  if (!serverUrl) co_return std::nullopt;
  std::optional<QString> refreshToken;
  try {
    refreshToken = co_await _secureStore->read(kRefreshToken);
  } catch (const SecureStoreException&) {
    // No keyring, or a locked or damaged one: signed out, never a failure.
  }
  co_return StoredSession{*serverUrl, _preferences->getString(kEmail), refreshToken};
}

QCoro::Task<void> AuthStore::saveSession(QString email, QString refreshToken, QString serverUrl) {
  _preferences->setString(kServerUrl, serverUrl);
  _preferences->setString(kEmail, email);
  // Last, so a failing secure store still leaves address and e-mail remembered.
  co_await _secureStore->write(kRefreshToken, refreshToken);
}

QCoro::Task<void> AuthStore::saveRefreshToken(QString refreshToken) {
  co_await _secureStore->write(kRefreshToken, refreshToken);
}

QCoro::Task<void> AuthStore::clearCredentials() {
  try {
    co_await _secureStore->remove(kRefreshToken);
  } catch (const SecureStoreException&) {
  }
}

}  // namespace quorvel
