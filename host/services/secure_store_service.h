#pragma once

#include "engine/native_service.h"

namespace quorvel {

// The secure credential store on the desktop's secret service, under the product name.
// "read" {"key"} answers the text or null; "write" {"key", "value"}; "delete" {"key"}.
// Failures answer with a reason that never contains the value.
class SecureStoreService : public NativeService {
public:
  explicit SecureStoreService(QString serviceName = QStringLiteral("Sorvane"));
  void call(const QString& method, const QVariantMap& arguments, Reply reply) override;

private:
  QString _serviceName;
};

}  // namespace quorvel
