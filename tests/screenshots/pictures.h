#pragma once

// What every picture case shares: the looks (light and dark, at a narrow and a wide window) and
// where the pictures go. The screens are built by the behaviour suites' own fixtures, so a change
// to a screen's constructor is made there once.

#include "app/models/theme_mode.h"
#include "tests/screenshots/accessible_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace quorvel::test {

struct Look {
  ThemeMode mode;
  QString name;  // "light-narrow", ...
  QSize size;
};

// Light and dark, each at a narrow and a wide window. $QUORVEL_SCREENSHOT_SIZES ("900x700,1400x900")
// puts every case at the same two sizes. The accessibility walk takes the light look only: the tree
// does not change with the colours.
inline std::vector<Look> looks(QSize narrow = {420, 760}, QSize wide = {1200, 800}) {
  const QStringList sizes = qEnvironmentVariable("QUORVEL_SCREENSHOT_SIZES").split(u',', Qt::SkipEmptyParts);
  if (sizes.size() == 2) {
    const auto read = [](const QString& text, QSize fallback) {
      const QStringList wh = text.split(u'x');
      return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : fallback;
    };
    narrow = read(sizes[0], narrow);
    wide = read(sizes[1], wide);
  }
  std::vector<Look> all;
  for (const auto& [mode, theme] : {std::pair{ThemeMode::light, "light"}, std::pair{ThemeMode::dark, "dark"}}) {
    all.push_back({mode, QString::fromLatin1(theme) + QStringLiteral("-narrow"), narrow});
    all.push_back({mode, QString::fromLatin1(theme) + QStringLiteral("-wide"), wide});
    if (walksAccessibleTree()) break;
  }
  return all;
}

// $QUORVEL_SCREENSHOT_DIR, or <build>/screenshots.
inline QString pictureDir() {
  QString dir = qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR");
  if (dir.isEmpty()) dir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../screenshots"));
  QDir().mkpath(dir);
  return dir;
}

// Writes <dir>/<name>-<look>.png of what `widget` shows now; in the accessibility walk, checks its
// tree instead.
inline void shoot(QWidget* widget, const QString& name, const Look& look) {
  if (walksAccessibleTree()) {
    checkAccessibleTree(widget, name, look.name);
    return;
  }
  QCoreApplication::processEvents();
  const QString file = QDir(pictureDir()).filePath(name + QLatin1Char('-') + look.name + QStringLiteral(".png"));
  ASSERT_TRUE(widget->grab().save(file)) << file.toStdString();
}

}  // namespace quorvel::test
