#pragma once

#include "app/models/update_info.h"
#include "platform/export.h"
#include "platform/provider_container.h"
#include "platform/version_info.h"

#include <QString>

#include <optional>

class QNetworkAccessManager;

namespace quorvel {

// The client the update check uses: none, so the check makes its own and closes it.
extern QUORVEL_EXPORT const Provider<QNetworkAccessManager*> updateHttpClientProvider;
// The host program's version information, read back at each use.
extern QUORVEL_EXPORT const Provider<AppVersionInfo> appVersionInfoProvider;
// The server the update manifest comes from: always the built-in address, never the one signed in to.
extern QUORVEL_EXPORT const Provider<QString> updateServerUrlProvider;

// A newer build, or none. A build number that is no decimal integer sends nothing and is none; a
// check that got no readable manifest is a failure, which the root takes as none and the version
// line reports. Computed when first observed and again after each discard.
extern QUORVEL_EXPORT const FutureProvider<std::optional<UpdateInfo>> updateCheckProvider;

// The version line's text, "1.0.0 (1)", or the version alone without a build number; none when
// the version information cannot be read.
extern QUORVEL_EXPORT const FutureProvider<std::optional<QString>> appVersionProvider;

}  // namespace quorvel
