#pragma once

#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>

namespace quorvel {

// "Agenda's": the user's linked calendar feeds, each with its switch, a fetch-now and an unlink
// button, and a field to link a new one (at most five). The context's clock decides how long ago
// a calendar was fetched. Completes when the dialog closes.
QUORVEL_EXPORT QCoro::Task<void> showCalendarsDialog(ScreenContext context);

}  // namespace quorvel
