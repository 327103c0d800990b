#pragma once

#include "platform/preference_store.h"
#include "platform/secure_store.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quorvel {

// What the device holds of the last session.
struct StoredSession {
  QString serverUrl;
  std::optional<QString> email;
  std::optional<QString> refreshToken;
};

// The session on the device: the address and e-mail address as preferences, the refresh token
// in the secure store only. The access token is never stored.
class AuthStore {
public:
  AuthStore(std::shared_ptr<PreferenceStore> preferences, std::shared_ptr<SecureStore> secureStore);

  // None when no address was ever stored. An unreadable secure store counts as no token; a
  // preference failure passes.
  QCoro::Task<std::optional<StoredSession>> load();
  // Writes one after the other; the failure of a write passes, earlier writes stay.
  QCoro::Task<void> saveSession(QString email, QString refreshToken, QString serverUrl);
  QCoro::Task<void> saveRefreshToken(QString refreshToken);
  // Forgets the refresh token only, so the login screen offers the address and e-mail again.
  // Never fails.
  QCoro::Task<void> clearCredentials();

private:
  std::shared_ptr<PreferenceStore> _preferences;
  std::shared_ptr<SecureStore> _secureStore;
};

}  // namespace quorvel
