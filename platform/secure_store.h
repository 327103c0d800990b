#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quorvel {

// The platform's secure credential store, one text per key. Every failure raises
// SecureStoreException.
class SecureStore {
public:
  virtual ~SecureStore() = default;
  // None when nothing is stored under the key.
  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  virtual QCoro::Task<void> write(QString key, QString value) = 0;
  // Removing a key that holds nothing succeeds.
  virtual QCoro::Task<void> remove(QString key) = 0;
};

}  // namespace quorvel
