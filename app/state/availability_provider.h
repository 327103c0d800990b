#pragma once

#include "app/models/availability.h"
#include "platform/provider_container.h"

#include <optional>

namespace quorvel {

// The user's weekly availability. It never shows a failed load: a load that fails gives the
// default availability.
class AvailabilityNotifier : public AsyncNotifier<Availability> {
public:
  QCoro::Task<Availability> build() override;

  // Shows the new availability at once, then the server's; every day agenda is discarded after.
  // A refusal restores the state from before and is raised.
  QCoro::Task<void> save(Availability availability);

private:
  bool _loading = false;
  int _saves = 0;                       // successful saves
  std::optional<Availability> _loaded;  // the last availability that did not come from a running save
};

extern const NotifierProvider<AvailabilityNotifier> availabilityProvider;

}  // namespace quorvel
