#include "app/services/update_service.h"

#include "app/services/update_manifest.h"
#include "platform/reply_deadline.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace quorvel {

namespace {

// The reply's finished signal resumes the check, which then ends: what it owns must not go while
// that signal is still being sent.
struct UpdateDeleteLater {
  void operator()(QObject* object) const { object->deleteLater(); }
};

}  // namespace

QCoro::Task<std::optional<UpdateInfo>> fetchUpdate(QString baseUrl, QNetworkAccessManager* client, qint64 currentBuild,
                                                   std::chrono::milliseconds limit) {
  std::unique_ptr<QNetworkAccessManager, UpdateDeleteLater> own;
  if (!client) {
    own.reset(new QNetworkAccessManager);
    client = own.get();
  }
  if (!baseUrl.endsWith(QLatin1Char('/'))) baseUrl += QLatin1Char('/');
  const QUrl base(baseUrl, QUrl::StrictMode);
  if (!base.isValid() || base.isRelative() || base.host().isEmpty()) throw UpdateCheckError("no server address");

  QNetworkRequest request(base.resolved(QUrl(QStringLiteral("downloads/version.json"))));
  // A manifest found elsewhere would be anyone's.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  // Declared after `own`, so the reply goes before the client that made it.
  std::unique_ptr<QNetworkReply, UpdateDeleteLater> reply(client->get(request));
  bool tooLarge = false;
  QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [raw = reply.get(), &tooLarge] {
    if (raw->bytesAvailable() <= kUpdateManifestMaxBytes) return;
    tooLarge = true;
    raw->abort();
  });
  co_await finishWithin(reply.get(), limit);
  if (tooLarge) throw UpdateCheckError("the manifest is too large");
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status != 200) throw UpdateCheckError("the manifest was not sent");
  if (reply->error() != QNetworkReply::NoError) throw UpdateCheckError("the manifest did not arrive whole");
  const QByteArray body = reply->readAll();
  if (body.size() > kUpdateManifestMaxBytes) throw UpdateCheckError("the manifest is too large");
  co_return readUpdateManifest(body, base, currentBuild);
}

QCoro::Task<std::optional<UpdateInfo>> checkForUpdate(QString baseUrl, QNetworkAccessManager* client,
                                                      qint64 currentBuild, std::chrono::milliseconds limit) {
  try {
    co_return co_await fetchUpdate(std::move(baseUrl), client, currentBuild, limit);
  } catch (...) {
    // Whatever went wrong, the running build stays; nothing is offered.
    co_return std::nullopt;
  }
}

}  // namespace quorvel
