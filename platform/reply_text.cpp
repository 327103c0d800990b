#include "platform/reply_text.h"

#include <QList>
#include <QStringDecoder>

namespace quorvel {

namespace {

QByteArray unquoted(QByteArray value) {
  value = value.trimmed();
  if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
  return value;
}

// "application/json", "application/problem+json" and the like: JSON is UTF-8 unless told otherwise.
bool isJson(const QByteArray& mimeType) {
  const qsizetype slash = mimeType.indexOf('/');
  if (slash <= 0) return false;
  const QByteArray subtype = mimeType.mid(slash + 1);
  return subtype == "json" || subtype.endsWith("+json");
}

// The charset a reply's text is in, by its "Content-Type": none for JSON without one, which is
// UTF-8, and for anything else without one, which is Latin-1.
struct ReplyCharset {
  bool json = false;
  QByteArray name;
};

ReplyCharset charsetOf(const QByteArray& contentType) {
  const QList<QByteArray> parts = contentType.split(';');
  ReplyCharset charset;
  charset.json = isJson(parts.value(0).trimmed().toLower());
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QByteArray parameter = parts[i].trimmed();
    const qsizetype equals = parameter.indexOf('=');
    if (equals > 0 && parameter.left(equals).trimmed().toLower() == "charset")
      charset.name = unquoted(parameter.mid(equals + 1));
  }
  return charset;
}

}  // namespace

QString decodeReplyText(const QByteArray& contentType, const QByteArray& body) {
  const ReplyCharset charset = charsetOf(contentType);
  if (charset.name.isEmpty()) {
    if (charset.json) return QString::fromUtf8(body);
    return QString::fromLatin1(body);
  }
  QStringDecoder decoder(charset.name.constData());
  if (!decoder.isValid()) return QString::fromLatin1(body);
  return decoder.decode(body);
}

QByteArray replyUtf8(const QByteArray& contentType, const QByteArray& body) {
  const ReplyCharset charset = charsetOf(contentType);
  if (charset.name.isEmpty() && charset.json) return body;
  // The decoder of a named UTF-8 reads valid bytes as they are (a leading byte-order mark aside, which
  // the reader skips too), but drops an unfinished sequence at the end.
  const QByteArray name = charset.name.toLower();
  if ((name == "utf-8" || name == "utf8") && body.isValidUtf8()) return body;
  return decodeReplyText(contentType, body).toUtf8();
}

}  // namespace quorvel
