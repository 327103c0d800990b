#pragma once

#include "app/models/cal_event.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>

namespace quorvel {

class Navigator;

// One calendar event: its title, when, where (when known) and from which calendar. Completes when
// the dialog closes.
QUORVEL_EXPORT QCoro::Task<void> showEventDetails(Navigator& navigator, CalEvent event);

}  // namespace quorvel
