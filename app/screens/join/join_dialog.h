#pragma once

#include "app/models/board.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quorvel {

class Navigator;
class ProviderContainer;

// "Deelnemen aan een bord": takes an invitation code or a whole link, redeems it and reloads the
// boards list. The joined board, or none when the dialog was closed without one.
QUORVEL_EXPORT QCoro::Task<std::optional<Board>> showJoinDialog(Navigator& navigator, ProviderContainer& state,
                                                                std::optional<QString> initialCode = std::nullopt);

}  // namespace quorvel
