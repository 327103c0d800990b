#pragma once

#include "app/models/update_info.h"
#include "platform/export.h"

#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

namespace quorvel {

// The manifest's key for the package of the platform the program runs on.
QUORVEL_EXPORT QString updatePlatformKey();

// A check that got no readable manifest.
class QUORVEL_EXPORT UpdateCheckError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The longest version an offer may name, and the longest notes it shows (longer ones are cut, with "…").
inline constexpr qsizetype kUpdateVersionMaxChars = 32;
inline constexpr qsizetype kUpdateNotesMaxChars = 4000;

// Reads the bytes of the update manifest fetched from `base` (the server address, ending in "/").
// An offer needs an integer "build" above `currentBuild` and a download link under `platformKey`
// that stays on the server: the base's scheme, host and port, and no user information; any other
// manifest is no offer, as is one whose version is longer than kUpdateVersionMaxChars. Bytes that are not a JSON object
// in UTF-8 raise UpdateCheckError.
QUORVEL_EXPORT std::optional<UpdateInfo> readUpdateManifest(QByteArrayView body, const QUrl& base, qint64 currentBuild,
                                                            const QString& platformKey = updatePlatformKey());

}  // namespace quorvel
