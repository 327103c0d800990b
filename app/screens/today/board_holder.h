#pragma once

#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace quorvel {

class BoardWorkspaceNotifier;
class ProviderContainer;

// The holder of a card's board, for a write on that card. A workspace that does not hold the card
// (archived ones included) is stale: it is discarded and loaded afresh before the holder is given.
QUORVEL_EXPORT QCoro::Task<std::shared_ptr<BoardWorkspaceNotifier>> boardHolderOf(ProviderContainer& state,
                                                                                  QString boardId, QString cardId);

}  // namespace quorvel
