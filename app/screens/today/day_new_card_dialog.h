#pragma once

#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QMetaType>
#include <QString>

#include <optional>

namespace quorvel {

class Navigator;

struct DayNewCard {
  int minutes = 30;
  QString text;  // as typed, possibly empty
};

// "Nieuwe kaart om 14:00": a text and a length for a card at a tapped minute, starting from `typed`
// when given. None when cancelled.
QUORVEL_EXPORT QCoro::Task<std::optional<DayNewCard>> showDayNewCardDialog(
    Navigator& navigator, int minute, std::optional<DayNewCard> typed = std::nullopt);

}  // namespace quorvel

Q_DECLARE_METATYPE(quorvel::DayNewCard)
