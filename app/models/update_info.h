#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace quorvel {

// A newer build that the update manifest offers.
struct UpdateInfo {
  qint64 build = 0;              // higher than the running build
  QString version;               // to show
  std::optional<QString> notes;  // trimmed, never empty
  QUrl downloadUrl;              // resolved against the server address

  friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

}  // namespace quorvel
