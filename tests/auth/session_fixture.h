#pragma once

// One run of the program's session layer: a container on a real preference file in a temporary
// folder, an in-memory secure store and the test server. start() begins a new run on the same
// device.

#include "app/auth/auth_providers.h"
#include "app/data/api_client_provider.h"
#include "platform/memory_secure_store.h"
#include "platform/preference_store_provider.h"
#include "platform/secure_store_provider.h"
#include "platform/settings_preference_store.h"
#include "tests/support/await.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/test_server.h"
#include "tests/support/wait_until.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quorvel {

inline void PrintTo(AuthStatus status, std::ostream* out) { *out << toString(status).toStdString(); }
inline void PrintTo(const AuthState& state, std::ostream* out) {
  *out << toString(state.status).toStdString() << " " << state.serverUrl.toStdString() << " "
       << state.email.value_or("(none)").toStdString() << " " << state.message.value_or("(none)").toStdString();
}

}  // namespace quorvel

namespace quorvel::test {

inline ScriptedReply tokenReply(const std::string& access, const std::string& refresh, int status = 200) {
  return ScriptedReply::json(
      status, R"({"accessToken":")" + access + R"(","refreshToken":")" + refresh + R"(","email":"ann@example.org"})");
}

class SessionFixture : public ::testing::Test {
protected:
  SessionFixture() { start(); }

  void start() {
    container.reset();
    container = std::make_unique<ProviderContainer>();
    container->overrideWith(preferenceFilePathProvider, [path = preferencePath()](Ref&) { return path; });
    container->overrideWith(secureStoreProvider,
                            [store = secure](Ref&) -> std::shared_ptr<SecureStore> { return store; });
  }

  QString preferencePath() const { return folder.filePath(QStringLiteral("Sorvane.ini")); }
  SettingsPreferenceStore preferences() const { return SettingsPreferenceStore(preferencePath()); }
  QByteArray preferenceFile() const {
    QFile file(preferencePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void storeSession(const QString& serverUrl, std::optional<QString> email, std::optional<QString> refreshToken) {
    SettingsPreferenceStore store = preferences();
    store.setString(QStringLiteral("auth_server_url"), serverUrl);
    if (email) store.setString(QStringLiteral("auth_email"), *email);
    if (refreshToken) secure->put(QStringLiteral("auth_refresh_token"), *refreshToken);
  }
  std::optional<QString> storedToken() const { return secure->value(QStringLiteral("auth_refresh_token")); }

  AuthState state() { return container->read(authProvider); }
  std::shared_ptr<AuthNotifier> auth() { return container->notifier(authProvider); }
  ApiClient& api() { return *container->read(apiClientProvider); }
  // Reads the session holder and waits for its restore.
  AuthState restored() {
    state();
    waitUntil([&] { return state().status != AuthStatus::loading; });
    return state();
  }
  void signIn() {
    server.on("POST", "/api/auth/login", tokenReply("a-1", "r-1"));
    restored();
    await(auth()->authenticate(false, std::nullopt, "ann@example.org", "password-1", server.baseUrl()));
  }
  std::size_t requestsTo(const std::string& path) const {
    std::size_t n = 0;
    for (const auto& request : server.requests()) n += request.path == path;
    return n;
  }

  QTemporaryDir folder;
  TestServer server;
  std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
  std::unique_ptr<ProviderContainer> container;
};

}  // namespace quorvel::test
