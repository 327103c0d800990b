#pragma once

#include "app/models/upcoming_card.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace quorvel {

struct ScreenContext;

struct PlanDialogResult {
  int minute = 0;   // the start, a minute of the day
  int minutes = 0;  // the length
};

// Asks when and how long to plan a tray card, proposing `suggestion` as its first free place.
// None when cancelled or dismissed.
QUORVEL_EXPORT QCoro::Task<std::optional<PlanDialogResult>> showPlanDialog(ScreenContext& context, UpcomingCard card,
                                                                           std::optional<int> suggestion);

}  // namespace quorvel

Q_DECLARE_METATYPE(quorvel::PlanDialogResult)
