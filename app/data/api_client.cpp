#include "app/data/api_client.h"

#include "app/auth/server_request_url.h"
#include "app/models/api_exception.h"
#include "app/models/json_read_error.h"
#include "app/models/json_reply.h"
#include "platform/http_reply.h"
#include "platform/network_exception.h"
#include "platform/reply_deadline.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace quorvel {

namespace {

struct DeleteLater {
  void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

// Counts a call from its start until its outcome, failures included.
class CallInFlight {
public:
  CallInFlight(int& count, bool counts) : _count(count), _counts(counts) {
    if (_counts) ++_count;
  }
  ~CallInFlight() {
    if (_counts) --_count;
  }
  CallInFlight(const CallInFlight&) = delete;
  CallInFlight& operator=(const CallInFlight&) = delete;

private:
  int& _count;
  bool _counts;
};

// A request body that can be read once only: Qt then cannot send a write again by itself after
// the connection closed without an answer, when the server may already have applied it.
class OneShotUpload : public QIODevice {
public:
  explicit OneShotUpload(QByteArray data) : _data(std::move(data)) { open(QIODevice::ReadOnly); }
  bool isSequential() const override { return true; }
  bool reset() override { return false; }
  qint64 bytesAvailable() const override { return _data.size() - _read + QIODevice::bytesAvailable(); }

protected:
  qint64 readData(char* out, qint64 max) override {
    const qint64 n = std::min(max, qint64(_data.size()) - _read);
    std::memcpy(out, _data.constData() + _read, std::size_t(n));
    _read += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  QByteArray _data;
  qint64 _read = 0;
};

// Counts a write from its start until its outcome, and tells the client when it ended.
class WriteInFlight {
public:
  WriteInFlight(int& count, bool counts, std::function<void()> ended)
      : _count(count), _counts(counts), _ended(std::move(ended)) {
    if (_counts) ++_count;
  }
  ~WriteInFlight() {
    if (!_counts) return;
    --_count;
    _ended();
  }
  WriteInFlight(const WriteInFlight&) = delete;
  WriteInFlight& operator=(const WriteInFlight&) = delete;

private:
  int& _count;
  bool _counts;
  std::function<void()> _ended;
};

}  // namespace

ApiClient::ApiClient(BaseUrl baseUrl, AccessTokenOf accessTokenOf, OnUnauthorized onUnauthorized, SessionOf sessionOf,
                     std::chrono::milliseconds silenceLimit, std::chrono::milliseconds replyLimit, qint64 maxReplyBytes,
                     Timers* timers)
    : _baseUrl(std::move(baseUrl)),
      _accessTokenOf(std::move(accessTokenOf)),
      _onUnauthorized(std::move(onUnauthorized)),
      _sessionOf(std::move(sessionOf)),
      _silenceLimit(silenceLimit),
      _replyLimit(replyLimit),
      _maxReplyBytes(maxReplyBytes),
      _timers(timers),
      _httpClient(std::make_unique<QNetworkAccessManager>()),
      _writeClient(std::make_unique<QNetworkAccessManager>()) {}

ApiClient::~ApiClient() = default;

QCoro::Task<ApiClient::Json> ApiClient::get(QString path) {
  co_return co_await _send("GET", std::move(path), std::nullopt, ReplyUse::read);
}

QCoro::Task<ApiClient::Json> ApiClient::del(QString path, ReplyUse use) {
  co_return co_await _send("DELETE", std::move(path), std::nullopt, use);
}

QCoro::Task<ApiClient::Json> ApiClient::put(QString path, ReplyUse use) {
  co_return co_await _send("PUT", std::move(path), std::nullopt, use);
}

QCoro::Task<ApiClient::Json> ApiClient::post(QString path, Body body, ReplyUse use) {
  co_return co_await _send("POST", std::move(path), std::move(body), use);
}

QCoro::Task<ApiClient::Json> ApiClient::patch(QString path, Body body, ReplyUse use) {
  co_return co_await _send("PATCH", std::move(path), std::move(body), use);
}

QCoro::Task<ApiClient::Json> ApiClient::_send(QByteArray method, QString path, std::optional<Body> body, ReplyUse use) {
  const CallInFlight call(_pendingCalls, true);
  const WriteInFlight write(_pendingWrites, method != "GET", [this] { _writeEnded(); });
  const HttpReply reply = co_await _sendOnce(std::move(method), std::move(path), std::move(body));
  if (use == ReplyUse::ignore) co_return std::nullopt;
  const QByteArray utf8 = reply.utf8();
  if (utf8.isEmpty()) co_return std::nullopt;
  if (use == ReplyUse::read) co_return parseJsonReply(utf8);
  try {
    co_return parseJsonReply(utf8);
  } catch (const JsonReadError&) {
    co_return std::nullopt;
  }
}

QCoro::Task<QByteArray> ApiClient::getBytes(QString path) {
  const CallInFlight call(_pendingCalls, true);
  const HttpReply reply = co_await _sendOnce("GET", std::move(path), std::nullopt);
  co_return reply.utf8();
}

QCoro::Task<HttpReply> ApiClient::_sendOnce(QByteArray method, QString path, std::optional<Body> body) {
  const quint64 session = _sessionOf();
  HttpReply reply = co_await _request(method, path, body);
  // A 401 that outlived its session renews nothing and is not sent with the next one's token.
  if (reply.status == 401 && session != 0 && _sessionOf() == session) {
    const bool renewed = co_await _onUnauthorized();
    if (renewed && _sessionOf() == session) reply = co_await _request(method, path, body);
  }
  // A redirect reaches here only for a write, which it did not carry out.
  if (reply.status >= 400 || (reply.status >= 300 && method != "GET")) throw ApiException(reply.status, reply.text());
  co_return reply;
}

void ApiClient::whenWritesEnd(std::function<void()> then) {
  _whenWritesEnd.push_back(std::move(then));
  if (_pendingWrites == 0) _writeEnded();
}

void ApiClient::_writeEnded() {
  if (_pendingWrites > 0 || _whenWritesEnd.empty() || _writesEndedPosted) return;
  // Not from inside the ending write: its caller sees its outcome first.
  _writesEndedPosted = true;
  QMetaObject::invokeMethod(
      _writeClient.get(), [this] { _runWritesEnded(); }, Qt::QueuedConnection);
}

void ApiClient::_runWritesEnded() {
  _writesEndedPosted = false;
  // A write that started since then ends later and tells again.
  if (_pendingWrites > 0) return;
  const std::vector<std::function<void()>> waiting = std::exchange(_whenWritesEnd, {});
  for (const std::function<void()>& then : waiting) then();
}

void ApiClient::abortAll() {
  const std::vector<QPointer<QNetworkReply>> running = std::exchange(_inFlight, {});
  for (const QPointer<QNetworkReply>& reply : running)
    if (reply && !reply->isFinished()) reply->abort();
  _writeClient->clearConnectionCache();
}

QCoro::Task<HttpReply> ApiClient::_request(QByteArray method, QString path, std::optional<Body> body) {
  if (_sessionOf() == 0) throw NetworkException(QNetworkReply::OperationCanceledError, QStringLiteral("signed out"));
  QNetworkRequest request(serverRequestUrl(_baseUrl(), path));
  // The bearer token never leaves the server's origin. A followed redirect becomes a GET without
  // the body, so a write is never followed.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, method == "GET"
                                                                     ? QNetworkRequest::SameOriginRedirectPolicy
                                                                     : QNetworkRequest::ManualRedirectPolicy);
  // An inactivity limit: a stalled write would otherwise count as in flight for the rest of the run.
  request.setTransferTimeout(int(_silenceLimit.count()));
  if (const std::optional<QString> token = _accessTokenOf())
    request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
  std::unique_ptr<QNetworkReply, DeleteLater> reply;
  if (method == "GET") {
    reply.reset(_httpClient->sendCustomRequest(request, method));
  } else {
    // A write never waits in a pool of idle connections, where the server may close its
    // connection just as the write goes out: it gets a connection of its own, closed after it.
    request.setRawHeader("Connection", "close");
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Also an empty body goes as one that can be read once: a DELETE or PUT without one would be
    // sent again by Qt after a connection that closed unanswered. Its length is sent too, which
    // servers wait for after a PUT.
    const QByteArray json = body ? QByteArray::fromStdString(body->dump()) : QByteArray();
    if (body) request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, json.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto* upload = new OneShotUpload(json);
    reply.reset(_writeClient->sendCustomRequest(request, method, upload));
    upload->setParent(reply.get());
  }
  watchCertificate(*reply);
  std::erase_if(_inFlight, [](const QPointer<QNetworkReply>& r) { return !r || r->isFinished(); });
  _inFlight.emplace_back(reply.get());
  const auto received = std::make_shared<QByteArray>();
  const ReplyEnd end = co_await finishWithin(reply.get(), _replyLimit, _maxReplyBytes, _timers, received);
  // Qt can hand an aborted write's connection slot to the next write while the old connection's
  // close is still on its way; that write then fails unsent. The next write starts afresh instead.
  if (end != ReplyEnd::finished && method != "GET") _writeClient->clearConnectionCache();
  if (end == ReplyEnd::timedOut)
    throw NetworkException(QNetworkReply::TimeoutError, QStringLiteral("no complete reply in time"));
  if (end == ReplyEnd::tooLarge)
    throw NetworkException(QNetworkReply::UnknownContentError, QStringLiteral("the reply is too large"));
  co_return HttpReply::read(*reply, std::move(*received));
}

}  // namespace quorvel
