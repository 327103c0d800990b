#pragma once

// Gesture rules and the summary of swipe-sorting the inbox.

#include "app/models/quorvel_card.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <map>
#include <optional>

namespace quorvel {

// The order also fixes the order of the summary.
enum class SortAction { today, tomorrow, later, board, drop };

// A drag offset is the card's displacement in logical pixels: x to the right, y downward.

// Which way a dragged card leans; none inside the dead zone.
std::optional<SortAction> swipeLeaning(QPointF offset);

// How far the card is toward a decision, 0 to 1.
double swipeProgress(QPointF offset);

// The action for a card let go at this offset; none springs it back. No swipe throws away.
std::optional<SortAction> swipeDecision(QPointF offset);

// "2 naar vandaag, 1 naar een bord en 3 weggegooid"; absent counts are 0.
QString sortSummary(const std::map<SortAction, int>& counts);

// The cards that still need sorting: open, not archived, without due date and without start;
// by position.
QList<QuorvelCard> unsortedCards(const QList<QuorvelCard>& cards);

}  // namespace quorvel
