/*
 * Wraps one board's fields in a shared constant object and derives its views by scanning them
 * again on each call. Views meant for display go through byPosition, which relies on
 * positionBefore being a strict ordering.
 */
#include "app/state/board_workspace.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

template <typename T>
QList<T> byPosition(QList<T> items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const T& a, const T& b) { return positionBefore(a.position(), b.position()); });
  return items;
}

}  // namespace

bool positionBefore(double a, double b) {
  // NaN compares false with everything, so without these tests it would tie with every number and
  // break the ordering std::stable_sort needs. Two NaNs give false both ways and so tie.
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  if (a != b) return a < b;
  // Reached only for equal values, so the signs can differ only between the two zeros.
  return std::signbit(a) && !std::signbit(b);
}

BoardWorkspace::BoardWorkspace(Fields fields) : _fields(std::make_shared<const Fields>(std::move(fields))) {}

QList<BoardList> BoardWorkspace::activeLists() const {
  QList<BoardList> active;
  for (const BoardList& list : lists()) {
    if (!list.archived()) active.append(list);
  }
  return byPosition(std::move(active));
}

QList<QuorvelCard> BoardWorkspace::cardsForList(const QString& listId) const {
  QList<QuorvelCard> shown;
  for (const QuorvelCard& card : cards()) {
    if (card.listId() == listId && !card.archived()) shown.append(card);
  }
  return byPosition(std::move(shown));
}

QList<QuorvelCard> BoardWorkspace::archivedCards() const {
  QList<QuorvelCard> archived;
  for (const QuorvelCard& card : cards()) {
    if (card.archived()) archived.append(card);
  }
  return archived;
}

QList<BoardList> BoardWorkspace::archivedLists() const {
  QList<BoardList> archived;
  for (const BoardList& list : lists()) {
    if (list.archived()) archived.append(list);
  }
  return archived;
}

BoardWorkspace BoardWorkspace::copyWith(Changes changes) const {
  // A new Fields is made even for empty Changes, so the result compares unequal to this workspace.
  return BoardWorkspace({
      .board = board(),
      .lists = changes.lists ? std::move(*changes.lists) : lists(),
      .cards = changes.cards ? std::move(*changes.cards) : cards(),
      .labels = changes.labels ? std::move(*changes.labels) : labels(),
      .unreadableCards = unreadableCards(),
      .unreadableLists = unreadableLists(),
      .unreadableLabels = unreadableLabels(),
      .signature = signature(),
  });
}

}  // namespace quorvel
