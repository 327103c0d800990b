#include "platform/reply_deadline.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace quorvel {

QCoro::Task<ReplyEnd> finishWithin(QNetworkReply* reply, std::chrono::milliseconds limit, qint64 maxBytes,
                                   Timers* timers, std::shared_ptr<QByteArray> body) {
  auto end = std::make_shared<ReplyEnd>(ReplyEnd::finished);
  // Counted as it arrives (decoded), and as announced, so a huge body is refused before it is read.
  auto stopWhenOverCap = [reply, maxBytes, end, body] {
    if (reply->isFinished()) return;
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 received = (body ? body->size() : 0) + reply->bytesAvailable();
    if (maxBytes >= 0 && (received > maxBytes || (announced.isValid() && announced.toLongLong() > maxBytes))) {
      *end = ReplyEnd::tooLarge;
      reply->abort();
      return;
    }
    if (!body) return;
    // Reserved only under a cap: without one the announced length is the server's word alone.
    if (body->isEmpty() && maxBytes >= 0 && announced.isValid() && announced.toLongLong() > 0)
      body->reserve(qsizetype(announced.toLongLong()));
    if (const qint64 waiting = reply->bytesAvailable(); waiting > 0) {
      const qsizetype at = body->size();
      body->resize(at + qsizetype(waiting));
      body->resize(at + qsizetype(std::max<qint64>(reply->read(body->data() + at, waiting), 0)));
    }
  };
  const QMetaObject::Connection arrived = QObject::connect(reply, &QNetworkReply::readyRead, reply, stopWhenOverCap);
  const QMetaObject::Connection announced =
      QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, stopWhenOverCap);

  // Queued: aborting finishes the reply, which resumes this coroutine and ends the timer; that must
  // not happen while the timer is still sending its tick.
  const QPointer<QNetworkReply> target(reply);
  auto atLimit = [target, end] {
    if (!target) return;
    QMetaObject::invokeMethod(
        target.data(),
        [target, end] {
          if (!target || target->isFinished()) return;
          *end = ReplyEnd::timedOut;
          target->abort();
        },
        Qt::QueuedConnection);
  };
  std::unique_ptr<TimerHandle> injected;
  QTimer precise;
  if (timers) {
    injected = timers->start(limit, false, atLimit);
  } else {
    precise.setSingleShot(true);
    precise.setTimerType(Qt::PreciseTimer);
    QObject::connect(&precise, &QTimer::timeout, reply, atLimit);
    precise.start(limit);
  }
  co_await reply;
  QObject::disconnect(arrived);
  QObject::disconnect(announced);
  co_return *end;
}

}  // namespace quorvel
