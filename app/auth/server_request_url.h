#pragma once

#include <QString>
#include <QUrl>

#include <stdexcept>

namespace quorvel {

// A server address that cannot be parsed, that is not an "http" or "https" address, or that holds
// user information (a name or password before the host).
class ServerAddressException : public std::invalid_argument {
public:
  ServerAddressException() : std::invalid_argument("invalid server address") {}
};

// The server address followed by `path` (which may end in a query), as one URL.
QUrl serverRequestUrl(const QString& serverUrl, const QString& path);

}  // namespace quorvel
