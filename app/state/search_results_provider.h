#pragma once

#include "app/models/json_reader.h"
#include "app/models/search_hit.h"
#include "app/services/search_query.h"
#include "platform/provider_container.h"

#include <QList>

namespace quorvel {

// The cards that match a search that could be read, and how many could not; dropped when nothing observes it.
extern const FutureProviderFamily<ReadableRecords<SearchHit>, SearchQuery> searchResultsProvider;

}  // namespace quorvel
