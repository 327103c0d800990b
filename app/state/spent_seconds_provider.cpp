#include "app/state/spent_seconds_provider.h"

#include "app/state/repository_load.h"

namespace quorvel {

const FutureProviderFamily<int, QString> spentSecondsProvider(repositoryLoad(&QuorvelRepository::fetchSpentSeconds),
                                                              Lifetime::autoDispose);

}  // namespace quorvel
