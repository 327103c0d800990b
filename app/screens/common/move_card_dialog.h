#pragma once

#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quorvel {

struct ScreenContext;

struct MoveChoice {
  QString boardId;
  QString boardName;
  QString listId;
  QString listName;
};

// "Verplaatsen naar…": a board the user may edit, then one of its active lists. It only chooses;
// none when closed without a choice.
QUORVEL_EXPORT QCoro::Task<std::optional<MoveChoice>> showMoveCardDialog(ScreenContext& context);

}  // namespace quorvel
