#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace quorvel {

// The outcome of one call of a native service.
struct NativeReply {
  bool ok = true;
  QVariant value;
  QString error;  // never holds a secret

  static NativeReply success(QVariant v = {}) { return {true, std::move(v), {}}; }
  static NativeReply failure(QString why) { return {false, {}, std::move(why)}; }
};

// A service of the host program, reached by the application code by name.
class NativeService {
public:
  using Reply = std::function<void(NativeReply)>;
  virtual ~NativeService() = default;
  // Answers exactly once, at once or later, on the UI thread.
  virtual void call(const QString& method, const QVariantMap& arguments, Reply reply) = 0;
};

// Names under which the host registers its services.
inline constexpr char kSecureStoreService[] = "secure_store";
inline constexpr char kUrlLauncherService[] = "url_launcher";

}  // namespace quorvel
