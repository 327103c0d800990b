#pragma once

#include "app/models/board_template.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quorvel {

class Navigator;
struct AppPalette;

struct NewBoardChoice {
  QString name;  // trimmed
  QColor color;
  BoardTemplate boardTemplate;
};

// "Nieuw bord": a name, one of the palette's board colours and a template. None when cancelled.
// With `start`, the dialog opens with that name, colour (when the palette has it) and template.
QCoro::Task<std::optional<NewBoardChoice>> showNewBoardDialog(Navigator& navigator, const AppPalette& palette,
                                                              const std::optional<NewBoardChoice>& start = {});

}  // namespace quorvel
