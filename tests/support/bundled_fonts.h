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

}  // namespace quorvel::test
