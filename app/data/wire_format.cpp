#include "app/data/wire_format.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <stdexcept>

namespace quorvel {

namespace {

QString queryComponent(const QString& text) {
  // Letters, digits and "-._~" stay; a space is encoded first and then turned into "+".
  return QString::fromLatin1(QUrl::toPercentEncoding(text).replace("%20", "+"));
}

}  // namespace

QString pathSegment(const QString& identifier) {
  // Dot segments would move the request up the path, and QUrl decodes "%2E" back to ".".
  if (identifier.isEmpty() || identifier == QLatin1String(".") || identifier == QLatin1String("..")) {
    throw std::invalid_argument("identifier cannot be a path segment: \"" + identifier.toStdString() + "\"");
  }
  return QString::fromLatin1(QUrl::toPercentEncoding(identifier));
}

QString queryString(const std::vector<std::pair<QString, QString>>& parameters) {
  QStringList pairs;
  for (const auto& [key, value] : parameters) {
    pairs << (value.isEmpty() ? queryComponent(key) : queryComponent(key) + QLatin1Char('=') + queryComponent(value));
  }
  return QLatin1Char('?') + pairs.join(QLatin1Char('&'));
}

QString instantText(const QDateTime& instant) { return instant.toUTC().toString(Qt::ISODateWithMs); }

}  // namespace quorvel
