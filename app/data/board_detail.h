#pragma once

#include "app/models/board.h"
#include "app/models/board_list.h"
#include "app/models/quorvel_card.h"
#include "app/models/quorvel_label.h"

#include <QList>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace quorvel {

// One fetch of an open board: archived lists and cards included, everything in the reply's order.
class BoardDetail {
public:
  struct Fields {
    Board board;  // with the user's role on it
    QList<BoardList> lists;
    QList<QuorvelCard> cards;  // label ids and checklist counts filled in
    QList<QuorvelLabel> labels;
    // Records of the reply that could not be read and were left out.
    int unreadableCards = 0;
    int unreadableLists = 0;
    int unreadableLabels = 0;
    // Changes whenever the server's answer changes (the reply's ReplyMark); only ever compared
    // for equality.
    std::uint64_t signature = 0;
  };

  BoardDetail() = default;
  explicit BoardDetail(Fields fields);

  // The reply of the full board, whose bytes have `signature` as their mark. Fails with
  // JsonReadError when the board or one of the reply's lists is missing or of another shape; a card,
  // list, label or link that cannot be read is left out, and the cards, lists and labels left out are
  // counted.
  static BoardDetail fromJson(const nlohmann::json& reply, std::uint64_t signature);

  const Board& board() const { return _fields.board; }
  const QList<BoardList>& lists() const { return _fields.lists; }
  const QList<QuorvelCard>& cards() const { return _fields.cards; }
  const QList<QuorvelLabel>& labels() const { return _fields.labels; }
  int unreadableCards() const { return _fields.unreadableCards; }
  int unreadableLists() const { return _fields.unreadableLists; }
  int unreadableLabels() const { return _fields.unreadableLabels; }
  std::uint64_t signature() const { return _fields.signature; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
