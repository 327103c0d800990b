#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace quorvel {

// A server reply's text as JSON: the one parse step of the data and sign-in clients, so the fuzz
// targets read replies exactly as they do. Fails with nlohmann::json::parse_error.
nlohmann::json parseReplyJson(const QString& text);

}  // namespace quorvel
