#pragma once

// Text shared into the app from another program, waiting to become an inbox card.

#include <QString>

#include <optional>

namespace quorvel {

struct SharedCard {
  QString title;
  std::optional<QString> description;
};

}  // namespace quorvel
