/*
 * Plays an asynchronous secure store from a hash in memory. Its operations wait one turn of the
 * event loop, then check the failure switch, and only then touch the hash. So setFailing() called
 * during the wait still decides the outcome.
 */
#include "platform/memory_secure_store.h"

#include "platform/secure_store_exception.h"

#include <QCoro/QCoroTimer>

#include <chrono>

namespace quorvel {

namespace {
const QString kNoKeyring = QStringLiteral("no secure store on this desktop");

// Answers at the next turn of the event loop, as the desktop's store does.
QCoro::Task<void> nextTurn() { co_await QCoro::sleepFor(std::chrono::milliseconds(0)); }
}  // namespace

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key) {
  co_await nextTurn();
  if (_failing) throw SecureStoreException(kNoKeyring);
  co_return value(key);
}

QCoro::Task<void> MemorySecureStore::write(QString key, QString value) {
  co_await nextTurn();
  if (_failing) throw SecureStoreException(kNoKeyring);
  // Counts only writes that went through, not failed ones, removals or put().
  ++_writes;
  _values.insert(key, value);
}

QCoro::Task<void> MemorySecureStore::remove(QString key) {
  co_await nextTurn();
  if (_failing) throw SecureStoreException(kNoKeyring);
  _values.remove(key);
}

std::optional<QString> MemorySecureStore::value(const QString& key) const {
  const auto it = _values.constFind(key);
  if (it == _values.constEnd()) return std::nullopt;
  return *it;
}

}  // namespace quorvel
