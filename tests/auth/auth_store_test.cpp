#include "app/auth/auth_store.h"
#include "platform/memory_preference_store.h"
#include "platform/native_secure_store.h"
#include "platform/secure_store_exception.h"
#include "tests/auth/session_fixture.h"

namespace quorvel {
namespace {

class AuthStoreTest : public test::SessionFixture {
protected:
  AuthStore& store() { return *container->read(authStoreProvider); }
};

TEST_F(AuthStoreTest, LoadsEachStoredShape) {
  secure->put("auth_refresh_token", "r-orphan");
  EXPECT_EQ(test::await(store().load()), std::nullopt);  // no address: the token is not looked at

  storeSession("https://plan.example", std::nullopt, std::nullopt);
  std::optional<StoredSession> loaded = test::await(store().load());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->serverUrl, "https://plan.example");
  EXPECT_EQ(loaded->email, std::nullopt);
  EXPECT_EQ(loaded->refreshToken, "r-orphan");

  storeSession("https://plan.example", "ann@example.org", std::nullopt);
  secure->setFailing(true);  // locked or missing keyring
  loaded = test::await(store().load());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->email, "ann@example.org");
  EXPECT_EQ(loaded->refreshToken, std::nullopt);
}

TEST_F(AuthStoreTest, KeepsTheRefreshTokenOnlyInTheSecureStore) {
  test::await(store().saveSession("ann@example.org", "r-secret-1", "http://127.0.0.1:9"));
  EXPECT_EQ(preferences().getString("auth_server_url"), "http://127.0.0.1:9");
  EXPECT_EQ(preferences().getString("auth_email"), "ann@example.org");
  EXPECT_EQ(storedToken(), "r-secret-1");
  test::await(store().saveRefreshToken("r-secret-2"));
  EXPECT_EQ(storedToken(), "r-secret-2");
  EXPECT_FALSE(preferenceFile().contains("r-secret"));

  test::await(store().clearCredentials());
  EXPECT_EQ(storedToken(), std::nullopt);
  EXPECT_EQ(preferences().getString("auth_email"), "ann@example.org");  // offered again on the login screen
  secure->setFailing(true);
  test::await(store().clearCredentials());  // never fails
}

TEST_F(AuthStoreTest, PassesWriteFailuresAfterTheWritesBefore) {
  secure->setFailing(true);
  EXPECT_THROW(test::await(store().saveSession("ann@example.org", "r-1", "https://plan.example")),
               SecureStoreException);
  EXPECT_EQ(preferences().getString("auth_server_url"), "https://plan.example");
  EXPECT_THROW(test::await(store().saveRefreshToken("r-2")), SecureStoreException);

  auto broken = std::make_shared<MemoryPreferenceStore>();
  broken->failReads = true;
  AuthStore unreadable(broken, secure);
  EXPECT_THROW(test::await(unreadable.load()), PreferenceError);
}

TEST(NativeSecureStore, FailsWithoutAHostProgram) {
  NativeSecureStore store;
  EXPECT_THROW(test::await(store.read("auth_refresh_token")), SecureStoreException);
  EXPECT_THROW(test::await(store.write("auth_refresh_token", "r")), SecureStoreException);
  EXPECT_THROW(test::await(store.remove("auth_refresh_token")), SecureStoreException);
}

}  // namespace
}  // namespace quorvel
