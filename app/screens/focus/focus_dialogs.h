#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quorvel {

class Navigator;

// "Er loopt al een timer": true when the user chose to stop the other card's timer. `elapsed` is its
// clock text.
QCoro::Task<bool> askFocusSwitch(Navigator& navigator, QString elapsed);

// "Tijd niet bewaard": true when the user chose to stop the timer without saving its time, which the
// server refused for good. `switching` words it for starting on another card.
QCoro::Task<bool> askFocusDrop(Navigator& navigator, bool switching);

// "Duur aanpassen?": true when the user took the suggested duration.
QCoro::Task<bool> offerFocusDuration(Navigator& navigator, QString text, int suggestion);

// The offer's text for a card's total recorded time.
QString focusDurationOfferText(qint64 totalSeconds, std::optional<int> plannedMinutes, int suggestion);

}  // namespace quorvel
