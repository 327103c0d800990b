#pragma once

#include "platform/export.h"
#include "platform/provider_container.h"

#include <QString>

#include <functional>
#include <memory>

class QImage;
class QObject;

namespace quorvel {

class CoverLoader;

// The run's one cover loader, so every tile and sheet shares its cache and its fetches.
extern QUORVEL_EXPORT const Provider<std::shared_ptr<CoverLoader>> coverLoaderProvider;

// The cover at `address` through that loader: `done` runs once with the image, or with a null image
// when it is broken, while `context` still exists; at once when it is cached.
void loadCover(ProviderContainer& state, const QString& address, QObject* context,
               std::function<void(const QImage&)> done);

}  // namespace quorvel
