/*
 * Splits a version text at its first "+": "1.0.0+1+2" gives "1.0.0" and "1+2", while "+7" gives an
 * empty version and "7".
 */
#include "platform/version_info.h"

#include <QCoreApplication>

namespace quorvel {

AppVersionInfo parseProductVersion(const QString& productVersion) {
  const qsizetype plus = productVersion.indexOf(QLatin1Char('+'));
  if (plus < 0) return {productVersion, QString()};
  return {productVersion.left(plus), productVersion.mid(plus + 1)};
}

AppVersionInfo readAppVersionInfo() { return parseProductVersion(QCoreApplication::applicationVersion()); }

}  // namespace quorvel
