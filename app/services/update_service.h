#pragma once

#include "app/models/update_info.h"
#include "platform/export.h"
#include "platform/timers.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QProcess;

namespace quorvel {

// The whole manifest exchange, from the request to the last byte.
inline constexpr std::chrono::milliseconds kUpdateCheckLimit = std::chrono::seconds(8);
// A manifest is a few lines; a larger reply is no manifest.
inline constexpr qint64 kUpdateManifestMaxBytes = 64 * 1024;

// Fetches "downloads/version.json" under `baseUrl` and reads it (readUpdateManifest). Without a
// `client` the check makes one of its own and closes it before it returns. Every failure (no
// connection, a status other than 200, more than `limit` for the exchange, a body beyond
// kUpdateManifestMaxBytes, an unreadable manifest) is no offer: it never fails.
QUORVEL_EXPORT QCoro::Task<std::optional<UpdateInfo>> checkForUpdate(
    QString baseUrl, QNetworkAccessManager* client, qint64 currentBuild,
    std::chrono::milliseconds limit = kUpdateCheckLimit);

// As checkForUpdate, but a check that got no readable manifest (no connection, a status other
// than 200, the limit passed, a body too large, bytes that are no manifest) raises UpdateCheckError.
QUORVEL_EXPORT QCoro::Task<std::optional<UpdateInfo>> fetchUpdate(QString baseUrl, QNetworkAccessManager* client,
                                                                  qint64 currentBuild,
                                                                  std::chrono::milliseconds limit = kUpdateCheckLimit);

// As fetchUpdate, but the request is made by `child`, a process not yet started whose program is
// set (this program itself, see kUpdateFetchArgument): it is started with the manifest's address
// and its output read, at most kUpdateManifestMaxBytes, within `limit` on `timers` (Qt's timers
// without them). At the limit, or at a larger output, it is killed. A child that cannot start,
// crashes, is killed or exits with a failure raises UpdateCheckError, as a failed fetch does.
QUORVEL_EXPORT QCoro::Task<std::optional<UpdateInfo>> fetchUpdateInChild(
    QString baseUrl, QProcess* child, qint64 currentBuild, std::chrono::milliseconds limit = kUpdateCheckLimit,
    Timers* timers = nullptr);

// The child's side: fetches `manifestUrl` as fetchUpdate does (redirects within its origin only,
// kUpdateCheckLimit, kUpdateManifestMaxBytes) and writes the body of a 200 answer to standard
// output. Returns 0 when it wrote a body, 1 otherwise. Needs a QCoreApplication, and nothing else.
QUORVEL_EXPORT int runUpdateManifestFetch(const QString& manifestUrl);

}  // namespace quorvel
