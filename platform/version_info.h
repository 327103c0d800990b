#pragma once

#include <QString>

namespace quorvel {

// The host program's version information as the application reads it back.
struct AppVersionInfo {
  QString version;      // "1.0.0"
  QString buildNumber;  // "1"
};

// "1.0.0+1" gives version "1.0.0" and build number "1"; without "+" the build number is empty.
AppVersionInfo parseProductVersion(const QString& productVersion);

// From the running host program.
AppVersionInfo readAppVersionInfo();

}  // namespace quorvel
