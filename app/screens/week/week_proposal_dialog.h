#pragma once

#include "app/services/week_plan.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>

namespace quorvel {

struct ScreenContext;

// The week plan before it is written: the moves grouped by day and what does not fit before its
// deadline. True only when the user chose "Plan de week".
QUORVEL_EXPORT QCoro::Task<bool> showWeekProposalDialog(ScreenContext& context, WeekProposal proposal);

}  // namespace quorvel
