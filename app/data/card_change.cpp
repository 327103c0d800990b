/*
 * Reads the answer to a card update, giving an empty CardChange wherever no card can be read.
 */
#include "app/data/card_change.h"

#include "app/models/json_read_error.h"

#include <nlohmann/json.hpp>

namespace quorvel {

CardChange::CardChange(std::optional<QuorvelCard> card, bool recurred) : _card(std::move(card)), _recurred(recurred) {}

CardChange CardChange::fromReply(const std::optional<nlohmann::json>& reply) {
  if (!reply || !reply->is_object()) return {};
  const auto id = reply->find("id");
  if (id == reply->end() || !id->is_string()) return {};
  try {
    const auto recurred = reply->find("recurred");
    // is_boolean() has to come before get<bool>(), which throws on another type, and the catch
    // below takes only JsonReadError.
    return {QuorvelCard::fromJson(*reply), recurred != reply->end() && recurred->is_boolean() && recurred->get<bool>()};
  } catch (const JsonReadError&) {
    return {};
  }
}

}  // namespace quorvel
