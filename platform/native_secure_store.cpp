/*
 * Passes secure-store operations to a native service as a method name with a map of arguments.
 * They share call(), which picks the service, and a reply that is not ok becomes
 * SecureStoreException with the reply's error text.
 */
#include "platform/native_secure_store.h"

#include "platform/secure_store_exception.h"

namespace quorvel {

NativeSecureStore::NativeSecureStore(NativeService* service) : _service(service) {}

QCoro::Task<NativeReply> NativeSecureStore::call(QString method, QVariantMap arguments) {
  // The fallback looks the host up at each call, so the store may be constructed before the host
  // is set.
  if (_service) co_return co_await NativeCall(_service, std::move(method), std::move(arguments));
  co_return co_await callNative(QString::fromLatin1(kSecureStoreService), method, std::move(arguments));
}

QCoro::Task<std::optional<QString>> NativeSecureStore::read(QString key) {
  const NativeReply reply = co_await call(QStringLiteral("read"), {{QStringLiteral("key"), key}});
  if (!reply.ok) throw SecureStoreException(reply.error);
  // A null value in a good reply means nothing is stored, which is kept apart from a failure.
  if (reply.value.isNull()) co_return std::nullopt;
  co_return reply.value.toString();
}

QCoro::Task<void> NativeSecureStore::write(QString key, QString value) {
  const NativeReply reply =
      co_await call(QStringLiteral("write"), {{QStringLiteral("key"), key}, {QStringLiteral("value"), value}});
  if (!reply.ok) throw SecureStoreException(reply.error);
}

QCoro::Task<void> NativeSecureStore::remove(QString key) {
  const NativeReply reply = co_await call(QStringLiteral("delete"), {{QStringLiteral("key"), key}});
  if (!reply.ok) throw SecureStoreException(reply.error);
}

}  // namespace quorvel
