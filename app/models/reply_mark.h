#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace quorvel {

// What the reading of a reply depends on, as one number: a hash of the reply's bytes and of the
// local time zone they are read in (a timestamp without an offset and an all-day date are read in
// it). Replies with the same mark read as the same records, so a holder that knows the mark of
// the reply its value came from need not read that reply again. Only ever compared for equality,
// within one run: the hash is keyed per process, and two different replies share a mark with a
// chance of one in 2^64. Costs a fraction of a millisecond for 5 MB.
using ReplyMark = std::uint64_t;

ReplyMark replyMark(QByteArrayView bytes);

// A reply's records with the reply's mark; no records when the mark was the one the caller gave as
// known: that reply was not read.
template <typename T>
struct MarkedReply {
  ReplyMark mark = 0;
  std::optional<T> records;
};

}  // namespace quorvel
