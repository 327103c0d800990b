/*
 * Holds one board as a value: its data goes in through Fields, by name, and comes out through
 * const getters.
 */
#pragma once

#include "app/models/board_role.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

class Board {
public:
  struct Fields {
    QString id;
    QString name;
    QString color;  // "#" and six hexadecimal digits, as the server keeps it
    double position = 0.0;
    BoardRole role = BoardRole::owner;
    int memberCount = 1;
  };

  Board() = default;
  explicit Board(Fields fields);

  // Fails with JsonReadError.
  static Board fromJson(const nlohmann::json& json);

  // The getters that return references point into this board, so a caller that needs the text
  // longer must copy it.
  const QString& id() const { return _fields.id; }
  const QString& name() const { return _fields.name; }
  const QString& color() const { return _fields.color; }
  double position() const { return _fields.position; }
  BoardRole role() const { return _fields.role; }
  int memberCount() const { return _fields.memberCount; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
