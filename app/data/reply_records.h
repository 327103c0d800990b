#pragma once

#include <QByteArray>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace quorvel {

// Replies of this many bytes and more are read and turned into records on a worker thread, so a
// big board's load or refresh never holds the UI thread; a smaller one is read at once, in the
// caller's thread, before the call returns.
inline constexpr qsizetype kWorkerReplyBytes = 256 * 1024;
// An agenda is a day's cards, and the week asks for seven at once: together they hold the UI
// thread as one big reply would, so one of more than a few cards goes to a worker too.
inline constexpr qsizetype kWorkerAgendaBytes = 4 * 1024;

// How many replies were made into records on a worker thread in this process: for tests.
std::uint64_t repliesReadOnWorker();
void countReplyReadOnWorker();
// How many callers await a reply's records from a worker thread now: tests wait until none does.
int repliesAwaitedFromWorker();
void countAwaitFromWorker(int change);

// make(), which reads a reply of `size` bytes and gives its records: on a worker thread of the
// global pool when the reply has `workerFrom` bytes or more, with its failure passed to the
// caller. The records are immutable values, which cross threads as they are; make must own what
// it reads.
template <typename T, typename Make>
QCoro::Task<T> recordsOfReply(qsizetype size, Make make, qsizetype workerFrom = kWorkerReplyBytes) {
  if (size < workerFrom) co_return make();
  struct Awaiting {
    Awaiting() { countAwaitFromWorker(1); }
    ~Awaiting() { countAwaitFromWorker(-1); }
    Awaiting(const Awaiting&) = delete;
    Awaiting& operator=(const Awaiting&) = delete;
  } const awaiting;
  auto promise = std::make_shared<QPromise<T>>();
  QFuture<T> future = promise->future();
  promise->start();
  QThreadPool::globalInstance()->start([promise, make = std::move(make)]() mutable {
    try {
      promise->addResult(make());
      countReplyReadOnWorker();
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  co_return co_await future;
}

}  // namespace quorvel
