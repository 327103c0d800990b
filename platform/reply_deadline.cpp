#include "platform/reply_deadline.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkReply>
#include <QTimer>

namespace quorvel {

QCoro::Task<void> finishWithin(QNetworkReply* reply, std::chrono::milliseconds limit) {
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
  deadline.start(limit);
  co_await reply;
}

}  // namespace quorvel
