#pragma once

#include <QByteArray>
#include <QString>

class QNetworkReply;

namespace quorvel {

// A complete HTTP answer: its status and its body as received, with its "Content-Type".
struct HttpReply {
  int status = 0;
  QByteArray contentType;
  QByteArray body;

  // The body decoded as text by its charset (decodeReplyText).
  QString text() const;
  // The body as UTF-8 by the same rule (replyUtf8): the body itself when it is UTF-8 already.
  QByteArray utf8() const;

  // Reads a finished reply of any status; one that carries no complete HTTP answer fails
  // with NetworkException. `received` is the part of the body already taken from it (finishWithin).
  static HttpReply read(QNetworkReply& reply, QByteArray received = {});
};

// Notes on a reply just sent when the server's certificate is refused, so that read() can say so.
// The system's certificate store decides; nothing here accepts a certificate it refuses.
void watchCertificate(QNetworkReply& reply);

}  // namespace quorvel
