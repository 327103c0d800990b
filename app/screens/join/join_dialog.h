#pragma once

#include "app/models/board.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quorvel {

// "Deelnemen aan een bord": takes an invitation code or a whole link, redeems it and reloads the
// boards list. The joined board, or none when the dialog was closed without one.
QUORVEL_EXPORT QCoro::Task<std::optional<Board>> showJoinDialog(ScreenContext context,
                                                                std::optional<QString> initialCode = std::nullopt);

}  // namespace quorvel
