#pragma once

// How identifiers, query parameters and instants are written into requests.

#include <QDateTime>
#include <QString>

#include <utility>
#include <vector>

namespace quorvel {

// The identifier as exactly one percent-encoded path segment, so no identifier can change which
// resource a request reaches. Refuses (std::invalid_argument) an identifier that cannot be one:
// the empty text, "." and "..".
QString pathSegment(const QString& identifier);

// "?key=value&..." in the given order, each key and value a URI query component (a space
// becomes "+"); an empty value gives the key alone. No pairs give "?" alone.
QString queryString(const std::vector<std::pair<QString, QString>>& parameters);

// The instant in UTC as ISO 8601 with milliseconds and "Z".
QString instantText(const QDateTime& instant);

}  // namespace quorvel
