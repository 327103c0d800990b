#pragma once

#include "app/models/board_list.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

class Navigator;

struct NewCardChoice {
  QString listId;
  QString title;  // trimmed, never empty
};

// "Nieuwe kaart": a title and, when there is more than one, the list to put it in (the first at
// the start, or `typed`'s list when it is still there, with `typed`'s title). None when cancelled.
QCoro::Task<std::optional<NewCardChoice>> showNewCardDialog(Navigator& navigator, QList<BoardList> lists,
                                                            std::optional<NewCardChoice> typed = std::nullopt);

}  // namespace quorvel
