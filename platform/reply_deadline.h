#pragma once

#include <QCoro/QCoroTask>

#include <chrono>

class QNetworkReply;

namespace quorvel {

// Waits for the whole reply, status and body, and aborts it when that takes longer than
// `limit` (unlike QNetworkRequest's transfer time-out, which only bounds inactivity).
QCoro::Task<void> finishWithin(QNetworkReply* reply, std::chrono::milliseconds limit);

}  // namespace quorvel
