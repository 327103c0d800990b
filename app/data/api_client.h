#pragma once

#include "platform/timers.h"

#include <QCoro/QCoroTask>
#include <QNetworkReply>
#include <QPointer>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace quorvel {

struct HttpReply;

// Every data call ends within this time, from the request to the last byte of its reply.
inline constexpr std::chrono::milliseconds kDataReplyLimit = std::chrono::seconds(60);
// The largest reply a data call reads.
inline constexpr qint64 kDataReplyMaxBytes = qint64(64) * 1024 * 1024;

// The single door of every data call: bearer token, JSON in and out, ApiException for a
// status of 400 or above, one renewal and one repetition after a 401, and the count of calls and
// writes in flight. Each call gives the reply's JSON, or none for an empty reply.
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
  // out. A request's 401 renews and repeats only within the session it was sent in; while
  // signed out nothing is sent (NetworkException).
  using SessionOf = std::function<quint64()>;

  // A data call whose connection stays silent for silenceLimit, whose reply is not complete after
  // replyLimit (on `timers`) or grows beyond maxReplyBytes fails with NetworkException.
  ApiClient(
      BaseUrl baseUrl, AccessTokenOf accessTokenOf, OnUnauthorized onUnauthorized,
      SessionOf sessionOf = [] { return quint64(1); },
      std::chrono::milliseconds silenceLimit = std::chrono::seconds(30),
      std::chrono::milliseconds replyLimit = kDataReplyLimit, qint64 maxReplyBytes = kDataReplyMaxBytes,
      Timers* timers = nullptr);
  ~ApiClient();

  // The server's current address.
  QString baseUrl() const { return _baseUrl(); }

  // Redirects within the server's origin are followed for reads only; a write answered with
  // a redirect fails with ApiException, since the server did not do what was asked.
  QCoro::Task<Json> get(QString path);
  // `delete` is a reserved word in C++.
  QCoro::Task<Json> del(QString path, ReplyUse use = ReplyUse::read);
  QCoro::Task<Json> put(QString path, ReplyUse use = ReplyUse::read);
  QCoro::Task<Json> post(QString path, Body body, ReplyUse use = ReplyUse::read);
  QCoro::Task<Json> patch(QString path, Body body, ReplyUse use = ReplyUse::read);
  // A GET whose reply is not read: its body as UTF-8 (the received bytes themselves when they are
  // UTF-8 already), empty for an empty reply. parseJsonReply reads it as get() would.
  QCoro::Task<QByteArray> getBytes(QString path);

  // Writing requests (every method but "GET") between their call and their outcome.
  int pendingWrites() const { return _pendingWrites; }
  // Every call, reads included, between its call and its outcome.
  int pendingCalls() const { return _pendingCalls; }
  // Runs `then` from the event loop once no write is in flight: after the turn in which the last
  // one ended, or in the next turn when none is. Dropped with this client.
  void whenWritesEnd(std::function<void()> then);

  // Ends every call in flight: each fails with NetworkException, and none can be sent again by the
  // network stack later, with whatever token is current then. For the end of a session.
  void abortAll();

private:
  QCoro::Task<Json> _send(QByteArray method, QString path, std::optional<Body> body, ReplyUse use);
  // One call, renewed and sent again once after a 401; fails with ApiException from 400 up.
  QCoro::Task<HttpReply> _sendOnce(QByteArray method, QString path, std::optional<Body> body);
  QCoro::Task<HttpReply> _request(QByteArray method, QString path, std::optional<Body> body);
  void _writeEnded();
  void _runWritesEnded();

  BaseUrl _baseUrl;
  AccessTokenOf _accessTokenOf;
  OnUnauthorized _onUnauthorized;
  SessionOf _sessionOf;
  std::chrono::milliseconds _silenceLimit;
  std::chrono::milliseconds _replyLimit;
  qint64 _maxReplyBytes;
  Timers* _timers;
  // Reads keep their connections for reuse; writes never reuse one.
  std::unique_ptr<QNetworkAccessManager> _httpClient;
  std::unique_ptr<QNetworkAccessManager> _writeClient;
  int _pendingWrites = 0;
  int _pendingCalls = 0;
  std::vector<QPointer<QNetworkReply>> _inFlight;
  std::vector<std::function<void()>> _whenWritesEnd;
  bool _writesEndedPosted = false;
};

}  // namespace quorvel
