/*
 * Runs the repository's search with the family's key as its single argument.
 */
#include "app/state/search_results_provider.h"

#include "app/state/repository_load.h"

namespace quorvel {

const FutureProviderFamily<ReadableRecords<SearchHit>, SearchQuery> searchResultsProvider(
    repositoryLoad(&QuorvelRepository::searchRecords), Lifetime::autoDispose);

}  // namespace quorvel
