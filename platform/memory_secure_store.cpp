#include "platform/memory_secure_store.h"

#include "platform/secure_store_exception.h"

namespace quorvel {

namespace {
const QString kNoKeyring = QStringLiteral("no secure store on this desktop");
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key) {
  if (_failing) throw SecureStoreException(kNoKeyring);
  co_return value(key);
}

QCoro::Task<void> MemorySecureStore::write(QString key, QString value) {
  if (_failing) throw SecureStoreException(kNoKeyring);
  ++_writes;
  _values.insert(key, value);
  co_return;
}

QCoro::Task<void> MemorySecureStore::remove(QString key) {
  if (_failing) throw SecureStoreException(kNoKeyring);
  _values.remove(key);
  co_return;
}

std::optional<QString> MemorySecureStore::value(const QString& key) const {
  const auto it = _values.constFind(key);
  if (it == _values.constEnd()) return std::nullopt;
  return *it;
}

}  // namespace quorvel
