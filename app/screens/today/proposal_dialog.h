#pragma once

#include "app/screens/today/day_plan_requests.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>

namespace quorvel {

class Navigator;

// Shows a proposed plan (its moves and the cards for tomorrow); true only when confirmed.
QUORVEL_EXPORT QCoro::Task<bool> showProposalDialog(Navigator& navigator, const ProposalRequest& request);

}  // namespace quorvel
