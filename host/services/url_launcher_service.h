#pragma once

#include "engine/native_service.h"

namespace quorvel {

// "launch" with {"url": text}: opens the link in the desktop's browser, answers true when it did.
class UrlLauncherService : public NativeService {
public:
  void call(const QString& method, const QVariantMap& arguments, Reply reply) override;
};

}  // namespace quorvel
