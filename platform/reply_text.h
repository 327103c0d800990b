#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

// A reply's body as text, by the charset of its "Content-Type": JSON without a charset
// ("application/json", "application/problem+json" and the like) is UTF-8; anything else
// without one (or with one we cannot decode) is Latin-1.
QString decodeReplyText(const QByteArray& contentType, const QByteArray& body);

}  // namespace quorvel
