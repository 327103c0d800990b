#pragma once

#include "app/models/board_role.h"
#include "app/models/quorvel_card.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

// A card with its list and board, as the date-based lists, agendas, reminders and search give it.
class UpcomingCard {
public:
  struct Fields {
    QuorvelCard card;
    QString listName;
    QString boardId;
    QString boardName;
    QString boardColor;
    BoardRole role = BoardRole::owner;

    bool operator==(const Fields&) const = default;
  };

  UpcomingCard() = default;
  explicit UpcomingCard(Fields fields);

  // The card and its context come from the very same object. Fails with JsonReadError.
  static UpcomingCard fromJson(const nlohmann::json& json);

  bool operator==(const UpcomingCard& other) const { return _fields == other._fields; }

  const QuorvelCard& card() const { return _fields.card; }
  const QString& listName() const { return _fields.listName; }
  const QString& boardId() const { return _fields.boardId; }
  const QString& boardName() const { return _fields.boardName; }
  const QString& boardColor() const { return _fields.boardColor; }
  BoardRole role() const { return _fields.role; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
