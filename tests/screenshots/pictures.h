#pragma once

// What every picture case shares: the looks (light and dark, at a narrow and a wide window) and
// where the pictures go. The screens are built by the behaviour suites' own fixtures, so a change
// to a screen's constructor is made there once.

#include "app/models/theme_mode.h"

#include <QCoreApplication>
#include <QDir>
#include <QSize>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace quorvel::test {

struct Look {
  ThemeMode mode;
  QString name;  // "light-narrow", ...
  QSize size;
};

// Light and dark, each at a narrow and a wide window.
inline std::vector<Look> looks(QSize narrow = {420, 760}, QSize wide = {1200, 800}) {
  std::vector<Look> all;
  for (const auto& [mode, theme] : {std::pair{ThemeMode::light, "light"}, std::pair{ThemeMode::dark, "dark"}}) {
    all.push_back({mode, QString::fromLatin1(theme) + QStringLiteral("-narrow"), narrow});
    all.push_back({mode, QString::fromLatin1(theme) + QStringLiteral("-wide"), wide});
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

// Writes <dir>/<name>-<look>.png of what `widget` shows now.
inline void shoot(QWidget* widget, const QString& name, const Look& look) {
  QCoreApplication::processEvents();
  const QString file = QDir(pictureDir()).filePath(name + QLatin1Char('-') + look.name + QStringLiteral(".png"));
  ASSERT_TRUE(widget->grab().save(file)) << file.toStdString();
}

}  // namespace quorvel::test
