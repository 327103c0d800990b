/*
 * Checks the secure store service by its replies: a value is written, read and deleted, and faulty
 * calls are refused. Each request goes through call, and test::await turns the coroutine into a
 * plain reply.
 */
#include "host/services/secure_store_service.h"
#include "platform/native_host.h"
#include "tests/support/await.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Method and arguments are taken by value so they last while the coroutine is suspended; the store
// is a reference and must outlive the call.
QCoro::Task<NativeReply> call(NativeService& store, QString method, QVariantMap arguments) {
  co_return co_await NativeCall(&store, method, arguments);
}

TEST(SecureStoreService, WritesReadsAndDeletesOnTheKeyring) {
  SecureStoreService store(QStringLiteral("SorvaneTest"));
  const QVariantMap key{{"key", "auth_refresh_token"}};
  QVariantMap write = key;
  write["value"] = "r-1";

  EXPECT_TRUE(test::await(call(store, "write", write)).ok);
  const NativeReply read = test::await(call(store, "read", key));
  ASSERT_TRUE(read.ok) << read.error.toStdString();
  EXPECT_EQ(read.value.toString(), "r-1");

  EXPECT_TRUE(test::await(call(store, "delete", key)).ok);
  const NativeReply gone = test::await(call(store, "read", key));
  EXPECT_TRUE(gone.ok);
  // Reading an absent key succeeds with an invalid value; it is not an error.
  EXPECT_FALSE(gone.value.isValid());
}

TEST(SecureStoreService, RefusesUnknownMethodsAndMissingKeys) {
  SecureStoreService store(QStringLiteral("SorvaneTest"));
  // The key is present here, so only the method name can be the cause; the next call reverses
  // that.
  EXPECT_FALSE(test::await(call(store, "list", {{"key", "k"}})).ok);
  EXPECT_FALSE(test::await(call(store, "read", {})).ok);
}

}  // namespace
}  // namespace quorvel
