#pragma once

#include "app/models/availability.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>

namespace quorvel {

// "Tijd voor taken": the weekly time for tasks, edited day by day from `availability` and saved
// as a whole. Completes when the dialog closes; a tap outside closes it without saving.
QUORVEL_EXPORT QCoro::Task<void> showAvailabilityDialog(ScreenContext context, Availability availability);

}  // namespace quorvel
