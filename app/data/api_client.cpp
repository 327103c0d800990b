#include "app/data/api_client.h"

#include "app/auth/server_request_url.h"
#include "app/data/api_exception.h"
#include "app/models/json_read_error.h"
#include "app/models/json_reply.h"
#include "platform/http_reply.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace quorvel {

namespace {

struct DeleteLater {
  void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

// Counts a write from its call until its outcome, failures included.
class WriteInFlight {
public:
  WriteInFlight(int& count, bool writes) : _count(count), _writes(writes) {
    if (_writes) ++_count;
  }
  ~WriteInFlight() {
    if (_writes) --_count;
  }
  WriteInFlight(const WriteInFlight&) = delete;
  WriteInFlight& operator=(const WriteInFlight&) = delete;

private:
  int& _count;
  bool _writes;
};

}  // namespace

ApiClient::ApiClient(BaseUrl baseUrl, AccessTokenOf accessTokenOf, OnUnauthorized onUnauthorized,
                     SessionOf sessionOf, std::chrono::milliseconds silenceLimit)
    : _baseUrl(std::move(baseUrl)),
      _accessTokenOf(std::move(accessTokenOf)),
      _onUnauthorized(std::move(onUnauthorized)),
      _sessionOf(std::move(sessionOf)),
      _silenceLimit(silenceLimit),
      _httpClient(std::make_unique<QNetworkAccessManager>()) {}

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

QCoro::Task<ApiClient::Json> ApiClient::_send(QByteArray method, QString path, std::optional<Body> body,
                                              ReplyUse use) {
  const WriteInFlight counted(_pendingWrites, method != "GET");
  co_return co_await _sendOnce(std::move(method), std::move(path), std::move(body), use);
}

QCoro::Task<ApiClient::Json> ApiClient::_sendOnce(QByteArray method, QString path, std::optional<Body> body,
                                                  ReplyUse use) {
  const quint64 session = _sessionOf();
  HttpReply reply = co_await _request(method, path, body);
  // A 401 that outlived its session renews nothing and is not sent with the next one's token.
  if (reply.status == 401 && session != 0 && _sessionOf() == session) {
    const bool renewed = co_await _onUnauthorized();
    if (renewed && _sessionOf() == session) reply = co_await _request(method, path, body);
  }
  // A redirect reaches here only for a write, which it did not carry out.
  if (reply.status >= 400 || (reply.status >= 300 && method != "GET")) throw ApiException(reply.status, reply.text);
  if (use == ReplyUse::ignore || reply.text.isEmpty()) co_return std::nullopt;
  if (use == ReplyUse::read) co_return parseJsonReply(reply.text);
  try {
    co_return parseJsonReply(reply.text);
  } catch (const JsonReadError&) {
    co_return std::nullopt;
  }
}

QCoro::Task<HttpReply> ApiClient::_request(QByteArray method, QString path, std::optional<Body> body) {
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
  if (body) {
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    reply.reset(_httpClient->sendCustomRequest(request, method, QByteArray::fromStdString(body->dump())));
  } else if (method == "GET" || method == "DELETE") {
    reply.reset(_httpClient->sendCustomRequest(request, method));
  } else {
    // An empty body with its length, which servers wait for after a PUT.
    reply.reset(_httpClient->sendCustomRequest(request, method, QByteArray()));
  }
  co_await reply.get();
  co_return HttpReply::read(*reply);
}

}  // namespace quorvel
