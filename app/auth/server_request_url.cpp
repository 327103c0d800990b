#include "app/auth/server_request_url.h"

namespace quorvel {

QUrl serverRequestUrl(const QString& serverUrl, const QString& path) {
  const QUrl url(serverUrl + path);
  // Nothing but the server's own web address: no file:, data: or other scheme.
  const QString scheme = url.scheme();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    throw ServerAddressException();
  // A name and password in the address would be stored and shown in the clear.
  if (url.authority(QUrl::FullyEncoded).contains(QLatin1Char('@'))) throw ServerAddressException();
  return url;
}

}  // namespace quorvel
