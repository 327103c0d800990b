#include "app/auth/normalize_server_url.h"

#include <QRegularExpression>

namespace quorvel {

QString normalizeServerUrl(const QString& typed) {
  QString text = typed.trimmed();
  while (text.endsWith(QLatin1Char('/'))) text.chop(1);
  if (text.isEmpty() || text.contains(QLatin1String("://"))) return text;

  // The port is cut off for this test only.
  const QString host = text.section(QLatin1Char('/'), 0, 0).section(QLatin1Char(':'), 0, 0);
  static const QRegularExpression privateNetwork(
      QStringLiteral("^(127\\.|10\\.|192\\.168\\.|172\\.(1[6-9]|2[0-9]|3[01])\\.)"));
  const bool local =
      host == QLatin1String("localhost") || host == QLatin1String("10.0.2.2") || privateNetwork.match(host).hasMatch();
  return (local ? QStringLiteral("http://") : QStringLiteral("https://")) + text;
}

}  // namespace quorvel
