/*
 * Keeps two process-wide tallies of worker-thread replies, a running total and a current count.
 * Relaxed order is enough for the counting itself, but reading a tally orders no other memory.
 */
#include "app/data/reply_records.h"

#include <atomic>

namespace quorvel {

namespace {

std::atomic<std::uint64_t> readOnWorker{0};
std::atomic<int> awaitedFromWorker{0};

}  // namespace

std::uint64_t repliesReadOnWorker() { return readOnWorker.load(std::memory_order_relaxed); }

void countReplyReadOnWorker() { readOnWorker.fetch_add(1, std::memory_order_relaxed); }

int repliesAwaitedFromWorker() { return awaitedFromWorker.load(std::memory_order_relaxed); }

void countAwaitFromWorker(int change) { awaitedFromWorker.fetch_add(change, std::memory_order_relaxed); }

}  // namespace quorvel
