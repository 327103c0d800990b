#pragma once

#include "app/models/cal_event.h"
#include "platform/date_window.h"
#include "platform/provider_container.h"

#include <QList>

namespace quorvel {

// The events of the linked calendars in a window; dropped when nothing observes it.
extern const FutureProviderFamily<QList<CalEvent>, DateWindow> eventsProvider;

}  // namespace quorvel
