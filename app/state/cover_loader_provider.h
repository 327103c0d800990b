#pragma once

#include "app/data/cover_loader.h"
#include "platform/provider_container.h"

#include <memory>

namespace quorvel {

// The run's one cover loader, so every tile and sheet shares its cache and its fetches.
extern QUORVEL_EXPORT const Provider<std::shared_ptr<CoverLoader>> coverLoaderProvider;

}  // namespace quorvel
