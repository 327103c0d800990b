#pragma once

#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace quorvel {

// Settles a timer that runs on another card (after asking), starts this card's session unless it
// has one already, and shows the focus screen until it is closed. Both the other card's ending and
// the new start use the moment of the call.
QUORVEL_EXPORT QCoro::Task<void> openFocusScreen(ScreenContext context, QString boardId, QString cardId);

}  // namespace quorvel
