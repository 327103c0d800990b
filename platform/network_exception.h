#pragma once

#include <QNetworkReply>
#include <QString>

#include <stdexcept>

namespace quorvel {

// A request that got no complete HTTP answer: no connection, refused, TLS, aborted, a redirect
// that was not followed.
class NetworkException : public std::runtime_error {
public:
  NetworkException(QNetworkReply::NetworkError code, const QString& reason)
      : std::runtime_error(reason.toStdString()), _code(code) {}
  QNetworkReply::NetworkError code() const { return _code; }

private:
  QNetworkReply::NetworkError _code;
};

}  // namespace quorvel
