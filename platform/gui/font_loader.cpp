#include "platform/gui/font_loader.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QSet>

namespace quorvel {

QStringList loadBundledFonts(const QString& assetsPath, const std::function<bool(const QString& file)>& wanted) {
  QStringList families;
  const QDir fonts(QDir(assetsPath).filePath(QStringLiteral("fonts")));
  // Suffixes compared by hand: name filters would compile wildcard patterns into regular
  // expressions, which loads PCRE and its JIT before the first frame for a folder of font files.
  const auto files = fonts.entryList(QDir::Files, QDir::Name);
  for (const QString& file : files) {
    if (!file.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive) &&
        !file.endsWith(QLatin1String(".otf"), Qt::CaseInsensitive))
      continue;
    if (wanted && !wanted(file)) continue;
    // A face loaded at its first use may come again with the rest.
    static QSet<QString> loaded;
    if (loaded.contains(fonts.filePath(file))) continue;
    const int id = QFontDatabase::addApplicationFont(fonts.filePath(file));
    if (id >= 0) loaded.insert(fonts.filePath(file));
    if (id < 0) continue;
    for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
      if (!families.contains(family)) families << family;
    }
  }
  // The font files name the serif "Inria Serif"; the app asks for "InriaSerif".
  if (families.contains(QStringLiteral("Inria Serif")))
    QFont::insertSubstitution(QStringLiteral("InriaSerif"), QStringLiteral("Inria Serif"));
  return families;
}

}  // namespace quorvel
