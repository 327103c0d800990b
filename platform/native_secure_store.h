#pragma once

#include "platform/native_host.h"
#include "platform/secure_store.h"

namespace quorvel {

// The secure store of the host program, reached through the engine.
class NativeSecureStore : public SecureStore {
public:
  // Without a service, the one the engine's host registered under kSecureStoreService.
  explicit NativeSecureStore(NativeService* service = nullptr);

  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;

private:
  QCoro::Task<NativeReply> call(QString method, QVariantMap arguments);

  NativeService* _service;
};

}  // namespace quorvel
