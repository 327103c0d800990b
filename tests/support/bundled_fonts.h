#pragma once

#include <QCoreApplication>
#include <QDir>

#include "platform/gui/font_loader.h"

namespace quorvel::test {

// Loads the bundle's fonts (build/bundle/data/assets) once, so pictures show the real faces.
inline QStringList loadTestFonts() {
  static const QStringList families =
      loadBundledFonts(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bundle/data/assets")));
  return families;
}

// Where tests write their pictures: <build>/tests/screenshots.
inline QString screenshotDir() {
  const QString dir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
  QDir().mkpath(dir);
  return dir;
}

}  // namespace quorvel::test
