#pragma once

#include "platform/secure_store.h"

#include <QHash>

namespace quorvel {

// A secure store in memory, for tests; it can be told to fail like a desktop without a keyring.
class MemorySecureStore : public SecureStore {
public:
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;

  void setFailing(bool failing) { _failing = failing; }
  // Written without a call, bypassing failure: the state a test starts from.
  void put(const QString& key, const QString& value) { _values.insert(key, value); }
  std::optional<QString> value(const QString& key) const;
  int writeCount() const { return _writes; }

private:
  QHash<QString, QString> _values;
  bool _failing = false;
  int _writes = 0;
};

}  // namespace quorvel
