#pragma once

#include <QNetworkReply>
#include <QString>

#include <stdexcept>

namespace quorvel {

// What the user reads when the server's certificate is not trusted by the system.
inline const QString kUntrustedCertificateText =
    QStringLiteral("De server gebruikt een certificaat dat niet vertrouwd wordt.");

// A request that got no complete HTTP answer: no connection, refused, TLS, aborted, a redirect
// that was not followed.
class NetworkException : public std::runtime_error {
public:
  NetworkException(QNetworkReply::NetworkError code, const QString& reason, bool untrustedCertificate = false)
      : std::runtime_error(reason.toStdString()), _code(code), _untrustedCertificate(untrustedCertificate) {}
  QNetworkReply::NetworkError code() const { return _code; }
  // The connection was refused because the system does not trust the server's certificate.
  bool untrustedCertificate() const { return _untrustedCertificate; }
  // False only when no connection carried the request: refused, no such host, no proxy, or a
  // failed handshake. A time-out or a connection that closed may come after the server took it.
  bool mayHaveArrived() const {
    switch (_code) {
      case QNetworkReply::ConnectionRefusedError:
      case QNetworkReply::HostNotFoundError:
      case QNetworkReply::ProxyConnectionRefusedError:
      case QNetworkReply::ProxyNotFoundError:
      case QNetworkReply::ProxyAuthenticationRequiredError:
      case QNetworkReply::SslHandshakeFailedError:
      case QNetworkReply::ProtocolUnknownError:
        return false;
      default:
        return true;
    }
  }

private:
  QNetworkReply::NetworkError _code;
  bool _untrustedCertificate;
};

}  // namespace quorvel
