#pragma once

#include "app/services/week_plan.h"
#include "app/state/card_details.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <vector>

namespace quorvel {

class ProviderContainer;

// Writes a card's details through its board's holder. A holder that does not hold the card (it
// was loaded before the card came to the board) is loaded anew first.
QUORVEL_EXPORT QCoro::Task<void> writeWeekCard(ProviderContainer& state, QString boardId, QString cardId,
                                               CardDetails details);

struct WeekPlanApplied {
  int applied = 0;
  bool failed = false;
};

// Gives each card its proposed start and duration, one after the other; the first refusal stops
// the rest. What went through is undone by one announced entry. Nothing here touches a widget, so
// the batch and its undo may outlive the view that started them.
QUORVEL_EXPORT QCoro::Task<WeekPlanApplied> applyWeekMoves(ProviderContainer& state, std::vector<WeekMove> moves);

}  // namespace quorvel
