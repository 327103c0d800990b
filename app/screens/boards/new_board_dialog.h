#pragma once

#include "app/models/board_template.h"
#include "app/widgets/frame/screen_context.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quorvel {

struct NewBoardChoice {
  QString name;  // trimmed
  QColor color;
  BoardTemplate boardTemplate;
};

// "Nieuw bord": a name, one of the theme's board colours and a template. None when cancelled.
// With `start`, the dialog opens with that name, colour (when the palette has it) and template.
QCoro::Task<std::optional<NewBoardChoice>> showNewBoardDialog(ScreenContext context,
                                                              const std::optional<NewBoardChoice>& start = {});

}  // namespace quorvel
