#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quorvel {

struct HttpReply;

// The single door of every data call: bearer token, JSON in and out, ApiException for a
// status of 400 or above, one renewal and one repetition after a 401, and the count of writes
// in flight. Each call gives the reply's JSON, or none for an empty reply.
class ApiClient {
public:
  using Json = std::optional<nlohmann::json>;
  using Body = nlohmann::ordered_json;
  // The current server address, without a trailing "/".
  using BaseUrl = std::function<QString()>;
  // The current access token, or none.
  using AccessTokenOf = std::function<std::optional<QString>()>;
  // The token renewal: true when new tokens are in place.
  using OnUnauthorized = std::function<QCoro::Task<bool>()>;
  // The session a request is sent in: changes on every sign-in and sign-out, 0 while signed
  // out. A request's 401 renews and repeats only within the session it was sent in.
  using SessionOf = std::function<quint64()>;

  ApiClient(BaseUrl baseUrl, AccessTokenOf accessTokenOf, OnUnauthorized onUnauthorized,
            SessionOf sessionOf = [] { return quint64(1); });
  ~ApiClient();

  QCoro::Task<Json> get(QString path);
  // `delete` is a reserved word in C++.
  QCoro::Task<Json> del(QString path);
  QCoro::Task<Json> put(QString path);
  QCoro::Task<Json> post(QString path, Body body);
  QCoro::Task<Json> patch(QString path, Body body);

  // Writing requests (every method but "GET") between their call and their outcome.
  int pendingWrites() const { return _pendingWrites; }

private:
  QCoro::Task<Json> _send(QByteArray method, QString path, std::optional<Body> body);
  QCoro::Task<Json> _sendOnce(QByteArray method, QString path, std::optional<Body> body);
  QCoro::Task<HttpReply> _request(QByteArray method, QString path, std::optional<Body> body);

  BaseUrl _baseUrl;
  AccessTokenOf _accessTokenOf;
  OnUnauthorized _onUnauthorized;
  SessionOf _sessionOf;
  std::unique_ptr<QNetworkAccessManager> _httpClient;
  int _pendingWrites = 0;
};

}  // namespace quorvel
