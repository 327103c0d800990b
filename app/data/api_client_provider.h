#pragma once

#include "app/data/api_client.h"
#include "platform/provider_container.h"

#include <memory>

namespace quorvel {

// The one ApiClient of the run, bound to the session holder without observing it: every
// request reads the address and token of its moment.
extern const Provider<std::shared_ptr<ApiClient>> apiClientProvider;

}  // namespace quorvel
