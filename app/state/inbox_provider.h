#pragma once

#include "app/models/inbox_info.h"
#include "platform/provider_container.h"

namespace quorvel {

// Where the user's inbox lives. Kept once loaded; fetches again when the repository changes.
extern const FutureProvider<InboxInfo> inboxProvider;

}  // namespace quorvel
