#pragma once

#include "app/models/quorvel_card.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quorvel {

// The answer to a card update.
class CardChange {
public:
  CardChange() = default;
  CardChange(std::optional<QuorvelCard> card, bool recurred);

  // The server applied the change whatever it answered, so this never fails: a reply that is not
  // a card object that reads gives no card and recurred false.
  static CardChange fromReply(const std::optional<nlohmann::json>& reply);

  // The card as the server now has it; none when the reply was not a card.
  const std::optional<QuorvelCard>& card() const { return _card; }
  // The server completed a repeating card by moving it on to its next occurrence.
  bool recurred() const { return _recurred; }

private:
  std::optional<QuorvelCard> _card;
  bool _recurred = false;
};

}  // namespace quorvel
