#pragma once

#include "app/models/board.h"
#include "app/models/board_list.h"
#include "app/models/quorvel_card.h"
#include "app/models/quorvel_label.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace quorvel {

// The client's copy of one open board: archived lists and cards included, in the order the server
// sent them with later additions at the end. Immutable; copies of one workspace are the same
// workspace (== compares identity), and every change makes a new one.
class BoardWorkspace {
public:
  struct Fields {
    Board board;
    QList<BoardList> lists;
    QList<QuorvelCard> cards;
    QList<QuorvelLabel> labels;
    // Records of the server reply last loaded that could not be read; local changes keep them.
    int unreadableCards = 0;
    int unreadableLists = 0;
    int unreadableLabels = 0;
    // Of the server reply last loaded; local changes keep it.
    std::uint64_t signature = 0;
  };

  explicit BoardWorkspace(Fields fields);

  const Board& board() const { return _fields->board; }
  const QList<BoardList>& lists() const { return _fields->lists; }
  const QList<QuorvelCard>& cards() const { return _fields->cards; }
  const QList<QuorvelLabel>& labels() const { return _fields->labels; }
  std::uint64_t signature() const { return _fields->signature; }
  int unreadableCards() const { return _fields->unreadableCards; }
  int unreadableLists() const { return _fields->unreadableLists; }
  int unreadableLabels() const { return _fields->unreadableLabels; }

  // Sorted by position; equal positions keep their stored order.
  QList<BoardList> activeLists() const;
  QList<QuorvelCard> cardsForList(const QString& listId) const;
  // In stored order.
  QList<QuorvelCard> archivedCards() const;
  QList<BoardList> archivedLists() const;

  // Each given collection replaces the old one; board, signature and what was left out are kept.
  struct Changes {
    std::optional<QList<BoardList>> lists;
    std::optional<QList<QuorvelCard>> cards;
    std::optional<QList<QuorvelLabel>> labels;
  };
  BoardWorkspace copyWith(Changes changes) const;

  friend bool operator==(const BoardWorkspace& a, const BoardWorkspace& b) { return a._fields == b._fields; }

private:
  std::shared_ptr<const Fields> _fields;
};

// Positions in their total order: -0.0 before 0.0, NaN after everything.
bool positionBefore(double a, double b);

}  // namespace quorvel
