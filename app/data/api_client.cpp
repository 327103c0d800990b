#include "app/data/api_client.h"

#include "app/auth/server_request_url.h"
#include "app/data/api_exception.h"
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
                     SessionOf sessionOf)
    : _baseUrl(std::move(baseUrl)),
      _accessTokenOf(std::move(accessTokenOf)),
      _onUnauthorized(std::move(onUnauthorized)),
      _sessionOf(std::move(sessionOf)),
      _httpClient(std::make_unique<QNetworkAccessManager>()) {}

ApiClient::~ApiClient() = default;

QCoro::Task<ApiClient::Json> ApiClient::get(QString path) {
  co_return co_await _send("GET", std::move(path), std::nullopt);
}

QCoro::Task<ApiClient::Json> ApiClient::del(QString path) {
  co_return co_await _send("DELETE", std::move(path), std::nullopt);
}

QCoro::Task<ApiClient::Json> ApiClient::put(QString path) {
  co_return co_await _send("PUT", std::move(path), std::nullopt);
}

QCoro::Task<ApiClient::Json> ApiClient::post(QString path, Body body) {
  co_return co_await _send("POST", std::move(path), std::move(body));
}

QCoro::Task<ApiClient::Json> ApiClient::patch(QString path, Body body) {
  co_return co_await _send("PATCH", std::move(path), std::move(body));
}

QCoro::Task<ApiClient::Json> ApiClient::_send(QByteArray method, QString path, std::optional<Body> body) {
  const WriteInFlight counted(_pendingWrites, method != "GET");
  co_return co_await _sendOnce(std::move(method), std::move(path), std::move(body));
}

QCoro::Task<ApiClient::Json> ApiClient::_sendOnce(QByteArray method, QString path, std::optional<Body> body) {
  const quint64 session = _sessionOf();
  HttpReply reply = co_await _request(method, path, body);
  // A 401 that outlived its session renews nothing and is not sent with the next one's token.
  if (reply.status == 401 && session != 0 && _sessionOf() == session) {
    const bool renewed = co_await _onUnauthorized();
    if (renewed && _sessionOf() == session) reply = co_await _request(method, path, body);
  }
  if (reply.status >= 400) throw ApiException(reply.status, reply.text);
  if (reply.text.isEmpty()) co_return std::nullopt;
  co_return nlohmann::json::parse(reply.text.toStdString());
}

QCoro::Task<HttpReply> ApiClient::_request(QByteArray method, QString path, std::optional<Body> body) {
  QNetworkRequest request(serverRequestUrl(_baseUrl(), path));
  // The bearer token never leaves the server's origin.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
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
