#pragma once

#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace quorvel {

class ProviderContainer;

// The repair of a write to a board that the server refused: the board, while it is held, loaded
// again as the server holds it (the holder forgets a refused write's signature, so the reload
// applies). A board nobody holds any more is left alone.
QUORVEL_EXPORT QCoro::Task<void> repairBoard(ProviderContainer& state, QString boardId);

}  // namespace quorvel
