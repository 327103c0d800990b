#pragma once

#include "app/models/search_hit.h"
#include "app/models/search_query.h"
#include "platform/provider_container.h"

#include <QList>

namespace quorvel {

// The cards that match a search; dropped when nothing observes it.
extern const FutureProviderFamily<QList<SearchHit>, SearchQuery> searchResultsProvider;

}  // namespace quorvel
