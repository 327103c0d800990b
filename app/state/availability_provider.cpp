#include "app/state/availability_provider.h"

#include "app/state/agenda_provider.h"
#include "app/state/checked_write.h"
#include "app/state/repository_load.h"

namespace quorvel {

const NotifierProvider<AvailabilityNotifier> availabilityProvider;

QCoro::Task<Availability> AvailabilityNotifier::build() {
  _loading = true;
  const int savesBefore = _saves;
  Availability availability = defaultAvailability();
  try {
    availability = co_await loadFromRepository(ref(), &QuorvelRepository::fetchAvailability);
  } catch (...) {
  }
  _loading = false;
  // A save that succeeded while the load ran is newer than what the load fetched.
  if (_saves != savesBefore && _loaded) co_return *_loaded;
  _loaded = availability;
  co_return availability;
}

QCoro::Task<void> AvailabilityNotifier::save(Availability availability) {
  const auto self = keepAlive();
  const AsyncValue<Availability> previous = state();
  setData(availability);
  Availability saved;
  try {
    const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
    // A lost answer stands when the server holds the week as sent.
    saved = co_await checkedWrite<Availability>(
        [repository, availability]() -> QCoro::Task<Availability> {
          co_return co_await repository->saveAvailability(availability);
        },
        [repository, availability]() -> QCoro::Task<std::optional<Availability>> {
          const Availability held = co_await repository->fetchAvailability();
          co_return held == availability ? std::optional(held) : std::nullopt;
        });
  } catch (...) {
    // A loading state comes back only while its load still runs; a load that ended meanwhile
    // left data, and the holder must not wait for a load that will never come.
    if (!previous.isLoading() || _loading) {
      setState(previous);
    } else if (_loaded) {
      setData(*_loaded);
    } else {
      setState(AsyncValue<Availability>::error(std::current_exception()));
    }
    throw;
  }
  if (!mounted()) co_return;
  ++_saves;
  _loaded = saved;
  setData(std::move(saved));
  ref().invalidate(agendaProvider);
}

}  // namespace quorvel
