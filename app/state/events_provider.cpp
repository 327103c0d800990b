#include "app/state/events_provider.h"

#include "app/state/repository_provider.h"

namespace quorvel {

const FutureProviderFamily<QList<CalEvent>, DateWindow> eventsProvider(
    [](Ref& ref, const DateWindow& window) -> QCoro::Task<QList<CalEvent>> {
      const std::shared_ptr<QuorvelRepository> repository = ref.read(repositoryProvider);
      QList<CalEvent> events = co_await repository->fetchEvents(window.from, window.to);
      co_return events;
    },
    Lifetime::autoDispose);

}  // namespace quorvel
