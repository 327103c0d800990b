#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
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
  // What a call makes of a success reply: its JSON (text that does not read fails with
  // JsonReadError), its JSON or none when the text does not read, or none without parsing.
  enum class ReplyUse { read, readIfValid, ignore };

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

  // A data call whose connection stays silent for silenceLimit fails with NetworkException.
  ApiClient(
      BaseUrl baseUrl, AccessTokenOf accessTokenOf, OnUnauthorized onUnauthorized,
      SessionOf sessionOf = [] { return quint64(1); },
      std::chrono::milliseconds silenceLimit = std::chrono::seconds(30));
  ~ApiClient();

  // Redirects within the server's origin are followed for reads only; a write answered with
  // a redirect fails with ApiException, since the server did not do what was asked.
  QCoro::Task<Json> get(QString path);
  // `delete` is a reserved word in C++.
  QCoro::Task<Json> del(QString path, ReplyUse use = ReplyUse::read);
  QCoro::Task<Json> put(QString path, ReplyUse use = ReplyUse::read);
  QCoro::Task<Json> post(QString path, Body body, ReplyUse use = ReplyUse::read);
  QCoro::Task<Json> patch(QString path, Body body, ReplyUse use = ReplyUse::read);

  // Writing requests (every method but "GET") between their call and their outcome.
  int pendingWrites() const { return _pendingWrites; }

private:
  QCoro::Task<Json> _send(QByteArray method, QString path, std::optional<Body> body, ReplyUse use);
  QCoro::Task<Json> _sendOnce(QByteArray method, QString path, std::optional<Body> body, ReplyUse use);
  QCoro::Task<HttpReply> _request(QByteArray method, QString path, std::optional<Body> body);

  BaseUrl _baseUrl;
  AccessTokenOf _accessTokenOf;
  OnUnauthorized _onUnauthorized;
  SessionOf _sessionOf;
  std::chrono::milliseconds _silenceLimit;
  // Reads keep their connections for reuse; writes never reuse one.
  std::unique_ptr<QNetworkAccessManager> _httpClient;
  std::unique_ptr<QNetworkAccessManager> _writeClient;
  int _pendingWrites = 0;
};

}  // namespace quorvel
