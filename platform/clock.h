#pragma once

#include "platform/provider_container.h"

#include <QDateTime>

#include <functional>

namespace quorvel {

// The current local time. Holders read it here; tests replace it with their own clock.
using Clock = std::function<QDateTime()>;

extern const Provider<Clock> clockProvider;

}  // namespace quorvel
