/*
 * Turns drag offsets into sorting actions, selects the cards to sort and words the result.
 * swipeLeaning and swipeProgress describe a drag at its current offset, swipeDecision its release.
 * They choose the axis by the same comparison, so the direction a card leans is the one it is
 * decided on.
 */
#include "app/services/swipe_sort.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr double deadZone = 8.0;
// Both the full progress of 1 and the decision use this distance, so a card at full progress is
// also decided when let go.
constexpr double decisionDistance = 110.0;

QString phrase(SortAction action) {
  switch (action) {
    case SortAction::today:
      return QStringLiteral("naar vandaag");
    case SortAction::tomorrow:
      return QStringLiteral("naar morgen");
    case SortAction::later:
      return QStringLiteral("naar volgende week");
    case SortAction::board:
      return QStringLiteral("naar een bord");
    case SortAction::drop:
      return QStringLiteral("weggegooid");
  }
  return {};
}

}  // namespace

std::optional<SortAction> swipeLeaning(QPointF offset) {
  const double dx = offset.x();
  const double dy = offset.y();
  if (std::hypot(dx, dy) < deadZone) return std::nullopt;
  // A tie goes to the horizontal axis: an offset of (50, 50) leans to today.
  if (std::abs(dx) >= std::abs(dy)) return dx > 0 ? SortAction::today : SortAction::later;
  return dy < 0 ? SortAction::tomorrow : SortAction::board;
}

double swipeProgress(QPointF offset) {
  const auto leaning = swipeLeaning(offset);
  if (!leaning) return 0.0;
  const bool horizontal = *leaning == SortAction::today || *leaning == SortAction::later;
  // Distance counts along the leaning axis alone: (55, 20) gives 55 / 110 = 0.5, whatever the
  // sideways drift.
  const double distance = std::abs(horizontal ? offset.x() : offset.y());
  return std::min(distance / decisionDistance, 1.0);
}

std::optional<SortAction> swipeDecision(QPointF offset) {
  const double dx = offset.x();
  const double dy = offset.y();
  if (std::abs(dx) >= std::abs(dy)) {
    if (dx >= decisionDistance) return SortAction::today;
    if (dx <= -decisionDistance) return SortAction::later;
    return std::nullopt;
  }
  if (dy <= -decisionDistance) return SortAction::tomorrow;
  if (dy >= decisionDistance) return SortAction::board;
  return std::nullopt;
}

QString sortSummary(const std::map<SortAction, int>& counts) {
  QStringList parts;
  for (const SortAction action :
       {SortAction::today, SortAction::tomorrow, SortAction::later, SortAction::board, SortAction::drop}) {
    const auto found = counts.find(action);
    const int count = found == counts.end() ? 0 : found->second;
    // Zero counts are left out, so the summary names just the actions that happened.
    if (count > 0) parts << QString::number(count) + QLatin1Char(' ') + phrase(action);
  }
  if (parts.isEmpty()) return QStringLiteral("Niets verplaatst");
  if (parts.size() == 1) return parts.first();
  const QString last = parts.takeLast();
  return parts.join(QStringLiteral(", ")) + QStringLiteral(" en ") + last;
}

QList<QuorvelCard> unsortedCards(const QList<QuorvelCard>& cards) {
  QList<QuorvelCard> result;
  for (const QuorvelCard& card : cards) {
    if (!card.completed() && !card.archived() && !card.dueDate() && !card.startAt()) result << card;
  }
  // Stable, so cards with equal positions keep their input order.
  std::stable_sort(result.begin(), result.end(),
                   [](const QuorvelCard& a, const QuorvelCard& b) { return a.position() < b.position(); });
  return result;
}

}  // namespace quorvel
