#pragma once

#include "app/data/quorvel_repository.h"
#include "platform/provider_container.h"

#include <memory>

namespace quorvel {

// The one repository of the run, on the one ApiClient. Holders read it at each use.
extern const Provider<std::shared_ptr<QuorvelRepository>> repositoryProvider;

}  // namespace quorvel
