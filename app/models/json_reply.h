#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace quorvel {

// Deep enough for any reply the server sends; deeper values would overflow the stack when a
// reply is copied or written again.
inline constexpr int kMaxReplyDepth = 256;

// Parses the text of a server reply. Text that is no JSON and a number beyond a double fail with
// JsonReadError, whose message never quotes the text: a token reply holds secrets. A value nested
// deeper than kMaxReplyDepth is not kept: a discarded value stands in its place, which no reader
// takes, so only the record that holds it cannot be read.
nlohmann::json parseJsonReply(const QString& text);

}  // namespace quorvel
