#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

// A reply's body as text, by the charset of its "Content-Type": JSON without a charset
// ("application/json", "application/problem+json" and the like) is UTF-8; anything else
// without one (or with one we cannot decode) is Latin-1.
QString decodeReplyText(const QByteArray& contentType, const QByteArray& body);
// The same text as UTF-8: the body itself, unconverted, when it is UTF-8 already (JSON without a
// charset, or valid bytes with a charset of UTF-8); else decodeReplyText's text encoded as UTF-8.
// JSON without a charset can hold bytes that are no UTF-8: parseJsonReply reads them as that text.
QByteArray replyUtf8(const QByteArray& contentType, const QByteArray& body);

}  // namespace quorvel
