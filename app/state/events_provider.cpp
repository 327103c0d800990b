/*
 * Fetches calendar events with the date window as the family's key, so each distinct window has
 * its own load.
 */
#include "app/state/events_provider.h"

#include "app/state/repository_load.h"

namespace quorvel {

const FutureProviderFamily<QList<CalEvent>, DateWindow> eventsProvider(
    [](Ref& ref, const DateWindow& window) -> QCoro::Task<QList<CalEvent>> {
      return loadFromRepository(ref, &QuorvelRepository::fetchEvents, window.from, window.to);
    },
    Lifetime::autoDispose);

}  // namespace quorvel
