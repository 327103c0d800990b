#include "platform/reply_deadline.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkReply>
#include <QTimer>

namespace quorvel {

QCoro::Task<void> finishWithin(QNetworkReply* reply, std::chrono::milliseconds limit) {
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  // Queued: aborting finishes the reply, which resumes this coroutine and ends the timer; that must
  // not happen while the timer is still sending its timeout.
  QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort, Qt::QueuedConnection);
  deadline.start(limit);
  co_await reply;
}

}  // namespace quorvel
