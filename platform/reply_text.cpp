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

}  // namespace

QString decodeReplyText(const QByteArray& contentType, const QByteArray& body) {
  const QList<QByteArray> parts = contentType.split(';');
  const QByteArray mimeType = parts.value(0).trimmed().toLower();
  QByteArray charset;
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QByteArray parameter = parts[i].trimmed();
    const qsizetype equals = parameter.indexOf('=');
    if (equals > 0 && parameter.left(equals).trimmed().toLower() == "charset")
      charset = unquoted(parameter.mid(equals + 1));
  }
  if (charset.isEmpty()) {
    if (isJson(mimeType)) return QString::fromUtf8(body);
    return QString::fromLatin1(body);
  }
  QStringDecoder decoder(charset.constData());
  if (!decoder.isValid()) return QString::fromLatin1(body);
  return decoder.decode(body);
}

}  // namespace quorvel
