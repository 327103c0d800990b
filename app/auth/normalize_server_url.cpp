#include "app/auth/normalize_server_url.h"

#include <QHostAddress>

#include <optional>

namespace quorvel {

namespace {

// Four decimal parts of 0 to 255 without leading zeros: the one spelling of an IPv4 address that
// every resolver reads the same way ("010.0.0.1" is octal to some, "127.1" shorthand to others).
std::optional<quint32> ipv4Literal(const QString& host) {
  const QStringList parts = host.split(QLatin1Char('.'));
  if (parts.size() != 4) return std::nullopt;
  quint32 address = 0;
  for (const QString& part : parts) {
    if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.startsWith(QLatin1Char('0'))))
      return std::nullopt;
    for (const QChar c : part)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const uint value = part.toUInt();
    if (value > 255) return std::nullopt;
    address = (address << 8) | value;
  }
  return address;
}

bool privateIpv4(quint32 a) {
  return (a >> 24) == 127 || (a >> 24) == 10 || (a >> 16) == ((192u << 8) | 168u) || (a >> 20) == ((172u << 4) | 1u);
}

bool privateIpv6(const QString& literal) {
  QHostAddress address;
  if (!address.setAddress(literal) || address.protocol() != QAbstractSocket::IPv6Protocol) return false;
  if (address.isLoopback()) return true;
  // fc00::/7, the IPv6 counterpart of the private IPv4 ranges.
  return (address.toIPv6Address()[0] & 0xfe) == 0xfc;
}

// Decided on the host as written: a name that only begins like a private address
// ("10.evil.example.com") is a name, and names other than localhost get https.
bool privateHost(const QString& hostAndPort) {
  if (hostAndPort.startsWith(QLatin1Char('['))) {
    const qsizetype close = hostAndPort.indexOf(QLatin1Char(']'));
    return close > 0 && privateIpv6(hostAndPort.mid(1, close - 1));
  }
  // The port is cut off for this test only.
  const QString host = hostAndPort.section(QLatin1Char(':'), 0, 0);
  if (host == QLatin1String("localhost")) return true;
  const std::optional<quint32> ipv4 = ipv4Literal(host);
  return ipv4 && privateIpv4(*ipv4);
}

}  // namespace

QString normalizeServerUrl(const QString& typed) {
  QString text = typed.trimmed();
  while (text.endsWith(QLatin1Char('/'))) text.chop(1);
  if (text.isEmpty() || text.contains(QLatin1String("://"))) return text;
  const bool local = privateHost(text.section(QLatin1Char('/'), 0, 0));
  return (local ? QStringLiteral("http://") : QStringLiteral("https://")) + text;
}

}  // namespace quorvel
