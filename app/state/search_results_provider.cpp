#include "app/state/search_results_provider.h"

#include "app/state/repository_load.h"

namespace quorvel {

const FutureProviderFamily<QList<SearchHit>, SearchQuery> searchResultsProvider(
    repositoryLoad(&QuorvelRepository::search), Lifetime::autoDispose);

}  // namespace quorvel
