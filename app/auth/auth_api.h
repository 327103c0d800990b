#pragma once

#include "app/auth/auth_tokens.h"
#include "platform/timers.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quorvel {

struct HttpReply;

// The whole reply to a sign-in request must arrive within this time.
inline constexpr std::chrono::milliseconds kSignInReplyLimit{15000};
// A token reply is a few hundred bytes; a larger one is no answer.
inline constexpr qint64 kSignInReplyMaxBytes = 1024 * 1024;

// The server's sign-in interface. Its requests carry no access token and have a limit on the
// whole reply and a cap on its size (both failures read as an unreachable server); `serverUrl` is a
// normalised address without a trailing "/".
class AuthApi {
public:
  explicit AuthApi(std::chrono::milliseconds replyLimit = kSignInReplyLimit, Timers* timers = nullptr,
                   qint64 maxReplyBytes = kSignInReplyMaxBytes);
  ~AuthApi();

  QCoro::Task<AuthTokens> login(QString serverUrl, QString email, QString password);
  // `register` is a reserved word in C++.
  QCoro::Task<AuthTokens> registerAccount(QString serverUrl, QString email, QString password,
                                          std::optional<QString> displayName);
  // None when the server no longer accepts the refresh token.
  QCoro::Task<std::optional<AuthTokens>> refresh(QString serverUrl, QString refreshToken);
  // Never fails.
  QCoro::Task<void> logout(QString serverUrl, QString refreshToken);

private:
  QCoro::Task<AuthTokens> _credentials(QString serverUrl, QString kind, QString email, QString password,
                                       std::optional<QString> displayName);
  QCoro::Task<HttpReply> _post(QString serverUrl, QString path, nlohmann::ordered_json body);

  // Made by the first request: the login screen and a restored session need none before the window.
  std::unique_ptr<QNetworkAccessManager> _httpClient;
  std::chrono::milliseconds _replyLimit;
  Timers* _timers;
  qint64 _maxReplyBytes;
};

}  // namespace quorvel
