#pragma once

#include <QByteArrayView>

#include <nlohmann/json.hpp>

#include <cstdint>

namespace quorvel {

// Deep enough for any reply the server sends; deeper values would overflow the stack when a
// reply is copied or written again.
inline constexpr int kMaxReplyDepth = 256;

// Reads the bytes of a server reply as UTF-8 JSON, in time linear in their length. Text that is no
// JSON and a number beyond a double fail with JsonReadError, whose message never quotes the text: a
// token reply holds secrets. A value nested deeper than kMaxReplyDepth is not kept: a discarded
// value stands in its place, which no reader takes, so only the record that holds it cannot be
// read. Bytes that are no UTF-8 read as their text does, each bad sequence replaced as
// QString::fromUtf8 replaces it.
nlohmann::json parseJsonReply(QByteArrayView utf8);

// How many replies parseJsonReply was given in this process, read or not: tests show with it that
// a reply was not read.
std::uint64_t repliesRead();

}  // namespace quorvel
