#include "platform/http_reply.h"

#include "platform/network_exception.h"
#include "platform/reply_text.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

#include <utility>

namespace quorvel {

namespace {

constexpr const char* kCertificateRefused = "quorvelCertificateRefused";

}  // namespace

void watchCertificate(QNetworkReply& reply) {
  QObject::connect(&reply, &QNetworkReply::sslErrors, &reply,
                   [&reply](const QList<QSslError>&) { reply.setProperty(kCertificateRefused, true); });
}

HttpReply HttpReply::read(QNetworkReply& reply, QByteArray received) {
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // Below 200 the failure lies under HTTP (connection, TLS, proxy, a refused redirect); a
  // status of 400 or above is reported as an error too, but it is an answer.
  const QNetworkReply::NetworkError error = reply.error();
  if (!status.isValid() || (error != QNetworkReply::NoError && error < 200))
    throw NetworkException(
        error, reply.errorString(),
        error == QNetworkReply::SslHandshakeFailedError && reply.property(kCertificateRefused).toBool());
  QByteArray body = std::move(received);
  if (body.isEmpty())
    body = reply.readAll();
  else
    body.append(reply.readAll());
  // A connection that closes in the middle of the body can end as if the body were complete. The
  // length is only there while Qt has not unpacked the body, so it counts the bytes read.
  const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
  if (announced.isValid() && body.size() < announced.toLongLong())
    throw NetworkException(QNetworkReply::RemoteHostClosedError, QStringLiteral("the reply ended early"));
  return {status.toInt(), reply.rawHeader("Content-Type"), std::move(body)};
}

QString HttpReply::text() const { return decodeReplyText(contentType, body); }

QByteArray HttpReply::utf8() const { return replyUtf8(contentType, body); }

}  // namespace quorvel
