#pragma once

#include "app/models/cal_event.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>

namespace quorvel {

// One calendar event: its title, when, where (when known) and from which calendar. Completes when
// the dialog closes.
QUORVEL_EXPORT QCoro::Task<void> showEventDetails(ScreenContext context, CalEvent event);

}  // namespace quorvel
