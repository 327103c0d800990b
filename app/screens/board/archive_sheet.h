#pragma once

#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

namespace quorvel {

// Opens the archive of board `boardId` in the glass sheet over the page `origin` stands on: its
// archived lists and cards, each to restore or, after a question, to delete for good (neither for
// a viewer). Completes when the sheet is closed.
QUORVEL_EXPORT QCoro::Task<void> showArchiveSheet(ScreenContext context, QWidget* origin, QString boardId);

}  // namespace quorvel
