#pragma once

#include "app/shell/screen_context.h"
#include "platform/clock.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>

namespace quorvel {

// "Agenda's": the user's linked calendar feeds, each with its switch, a fetch-now and an unlink
// button, and a field to link a new one (at most five). `clock` decides how long ago a calendar
// was fetched; without one the system time is used. Completes when the dialog closes.
QUORVEL_EXPORT QCoro::Task<void> showCalendarsDialog(ScreenContext context, Clock clock = {});

}  // namespace quorvel
