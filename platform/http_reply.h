#pragma once

#include <QString>

class QNetworkReply;

namespace quorvel {

// A complete HTTP answer: its status and its body decoded as text.
struct HttpReply {
  int status = 0;
  QString text;

  // Reads a finished reply of any status; one that carries no complete HTTP answer fails
  // with NetworkException.
  static HttpReply read(QNetworkReply& reply);
};

// Notes on a reply just sent when the server's certificate is refused, so that read() can say so.
// The system's certificate store decides; nothing here accepts a certificate it refuses.
void watchCertificate(QNetworkReply& reply);

}  // namespace quorvel
