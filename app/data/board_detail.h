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
    // Changes whenever the server's answer changes (the reply's ReplyMark); only ever compared
    // for equality.
    std::uint64_t signature = 0;
  };

  BoardDetail() = default;
  explicit BoardDetail(Fields fields);

  // The reply of the full board, whose bytes have `signature` as their mark. Fails with
  // JsonReadError when a key is missing or of another shape, or when any card, list or label
  // cannot be read.
  static BoardDetail fromJson(const nlohmann::json& reply, std::uint64_t signature);

  const Board& board() const { return _fields.board; }
  const QList<BoardList>& lists() const { return _fields.lists; }
  const QList<QuorvelCard>& cards() const { return _fields.cards; }
  const QList<QuorvelLabel>& labels() const { return _fields.labels; }
  std::uint64_t signature() const { return _fields.signature; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
