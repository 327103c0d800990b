/*
 * Signs in, restarts and signs out against a scripted server, and checks where the refresh token
 * ends up on the way. Each call to start stands for one run of the program, while the folder,
 * keyring and server last for the whole test. What a later run knows must therefore have been
 * stored by an earlier one.
 */
#include "app/auth/auth_providers.h"
#include "host/services/secure_store_service.h"
#include "platform/native_secure_store.h"
#include "platform/preference_store_provider.h"
#include "platform/secure_store_provider.h"
#include "tests/support/await.h"
#include "tests/support/test_server.h"
#include "tests/support/wait_until.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::ScriptedReply;

// Two runs of the program on one device whose secure store is the desktop's keyring.
class SessionOnTheKeyring : public ::testing::Test {
protected:
  // A second call replaces the container and with it the state held in memory. Each container gets
  // its own store object, but all of them use the one keyring member.
  void start() {
    container = std::make_unique<ProviderContainer>();
    container->overrideWith(preferenceFilePathProvider, [path = folder.filePath("Sorvane.ini")](Ref&) { return path; });
    container->overrideWith(secureStoreProvider, [this](Ref&) -> std::shared_ptr<SecureStore> {
      return std::make_shared<NativeSecureStore>(&keyring);
    });
  }
  // The first read of the keyring starts its daemon on the private bus: seconds on a loaded machine.
  AuthState restored() {
    // The first read builds the provider, whose status is then polled until it leaves loading.
    container->read(authProvider);
    test::waitUntil([&] { return container->read(authProvider).status != AuthStatus::loading; });
    return container->read(authProvider);
  }
  std::optional<QString> storedToken() {
    // Reads through a store of its own, so the answer does not depend on the container's state.
    const auto stored = test::await(NativeSecureStore(&keyring).read("auth_refresh_token"));
    return stored;
  }

  QTemporaryDir folder;
  SecureStoreService keyring{QStringLiteral("SorvaneSessionTest")};
  test::TestServer server;
  // Declared last and so destroyed first, while the keyring its store points to still exists.
  std::unique_ptr<ProviderContainer> container;
};

TEST_F(SessionOnTheKeyring, SignsInAndIsRestoredOnTheNextStart) {
  server.on(
      "POST", "/api/auth/login",
      ScriptedReply::json(200, R"({"accessToken":"a-1","refreshToken":"r-keyring-1","email":"ann@example.org"})"));
  server.on("POST", "/api/auth/logout", ScriptedReply::json(204, ""));
  start();
  EXPECT_EQ(restored().status, AuthStatus::signedOut);
  test::await(container->notifier(authProvider)
                  ->authenticate(false, std::nullopt, "ann@example.org", "password-1", server.baseUrl()));
  EXPECT_EQ(storedToken(), "r-keyring-1");
  QFile preferences(folder.filePath("Sorvane.ini"));
  ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
  // Searches for a prefix of the token, so a part of it in the preferences would fail as well.
  EXPECT_FALSE(preferences.readAll().contains("r-keyring"));

  start();
  const AuthState again = restored();
  EXPECT_EQ(again.status, AuthStatus::signedIn);
  EXPECT_EQ(again.serverUrl, server.baseUrl());
  EXPECT_EQ(again.email, "ann@example.org");

  test::await(container->notifier(authProvider)->signOut());
  // The token sent at logout is the one from the first run, so the second run must have got it
  // from the keyring.
  EXPECT_EQ(server.requests().back().body, R"({"refreshToken":"r-keyring-1"})");
  EXPECT_EQ(storedToken(), std::nullopt);
  // A third run shows that signing out holds beyond the container that did it.
  start();
  EXPECT_EQ(restored().status, AuthStatus::signedOut);
}

}  // namespace
}  // namespace quorvel
