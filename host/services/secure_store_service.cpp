/*
 * Turns each call into one keychain job: the method name picks the job type, and the job's
 * finished signal carries the outcome back through the reply. A missing key or an unknown method
 * is answered before call returns and starts no job. Calls share only the service name, so several
 * jobs may be under way at once.
 */
#include "host/services/secure_store_service.h"

#include <qt6keychain/keychain.h>

namespace quorvel {

SecureStoreService::SecureStoreService(QString serviceName) : _serviceName(std::move(serviceName)) {}

void SecureStoreService::call(const QString& method, const QVariantMap& arguments, Reply reply) {
  const QString key = arguments.value(QStringLiteral("key")).toString();
  if (key.isEmpty()) {
    reply(NativeReply::failure(QStringLiteral("no key")));
    return;
  }
  QKeychain::Job* job = nullptr;
  if (method == QLatin1String("read")) {
    job = new QKeychain::ReadPasswordJob(_serviceName);
  } else if (method == QLatin1String("write")) {
    auto* write = new QKeychain::WritePasswordJob(_serviceName);
    write->setTextData(arguments.value(QStringLiteral("value")).toString());
    job = write;
  } else if (method == QLatin1String("delete")) {
    job = new QKeychain::DeletePasswordJob(_serviceName);
  } else {
    reply(NativeReply::failure(QStringLiteral("unknown method")));
    return;
  }
  // No plain-text fallback: without a keyring the call fails.
  job->setInsecureFallback(false);
  job->setAutoDelete(true);
  job->setKey(key);
  // Method and reply are captured by copy, because call has returned by the time the job finishes.
  QObject::connect(job, &QKeychain::Job::finished, [method, reply](QKeychain::Job* done) {
    // A missing entry is no failure: read answers a null value and delete answers true, so
    // deleting twice succeeds both times.
    if (done->error() == QKeychain::EntryNotFound) {
      reply(NativeReply::success(method == QLatin1String("read") ? QVariant() : QVariant(true)));
    } else if (done->error() != QKeychain::NoError) {
      reply(NativeReply::failure(done->errorString()));
    } else if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done)) {
      reply(NativeReply::success(read->textData()));
    } else {
      reply(NativeReply::success(true));
    }
  });
  job->start();
}

}  // namespace quorvel
