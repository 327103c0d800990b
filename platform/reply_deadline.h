#pragma once

#include "platform/timers.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

class QNetworkReply;

namespace quorvel {

// How a reply ended under finishWithin.
enum class ReplyEnd {
  finished,  // on its own, with an answer or a failure of its own
  timedOut,  // aborted at the limit
  tooLarge,  // aborted once it held more than the cap
};

// Waits for the whole reply, status and body, and aborts it when that takes longer than `limit`
// (unlike QNetworkRequest's transfer time-out, which only bounds inactivity) or when its body
// grows beyond `maxBytes` (no cap when negative). The limit runs on `timers`, or on a precise Qt
// timer without them. With `body`, the body is taken into it as it arrives, into room reserved
// from the announced length, so a large body is never copied whole in one turn at its end; what
// is left in the reply when it ends is for the caller (HttpReply::read). Shared, as a frame
// given up while it waits may outlive its caller's.
QCoro::Task<ReplyEnd> finishWithin(QNetworkReply* reply, std::chrono::milliseconds limit, qint64 maxBytes = -1,
                                   Timers* timers = nullptr, std::shared_ptr<QByteArray> body = nullptr);

}  // namespace quorvel
