/*
 * Sends the sign-in calls as JSON POSTs and turns the answers into tokens or into Dutch messages
 * for the user. login() and registerAccount() share _credentials(), which like refresh() and
 * logout() goes through _post(). That method builds the URL, waits within the time and size limits
 * and reports connection trouble as AuthException, while HTTP error statuses come back as replies
 * for its callers to judge. The network client is made by the first request with an acceptable
 * address and serves the later ones too.
 */
#include "app/auth/auth_api.h"

#include "app/auth/server_request_url.h"
#include "app/models/auth_exception.h"
#include "app/models/json_reply.h"
#include "platform/http_reply.h"
#include "platform/network_exception.h"
#include "platform/reply_deadline.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace quorvel {

namespace {

QString unexpected(int status) { return QStringLiteral("De server gaf een onverwachte fout (%1).").arg(status); }

// Serves login and registration alike, so one table holds the statuses of both. Any status not
// listed shows its number: 500 ends in "(500)".
QString credentialsFailure(int status) {
  switch (status) {
    case 400:
      return QStringLiteral("Controleer je gegevens: een geldig e-mailadres en een wachtwoord van minstens 10 tekens.");
    case 401:
      return QStringLiteral("Onjuist e-mailadres of wachtwoord.");
    case 403:
      return QStringLiteral("Registreren staat op deze server uit.");
    case 409:
      return QStringLiteral("Er bestaat al een account met dit e-mailadres.");
    case 429:
      return QStringLiteral("Te veel pogingen. Probeer het over een kwartier opnieuw.");
    default:
      return unexpected(status);
  }
}

AuthTokens tokensOf(const HttpReply& reply) { return AuthTokens::fromJson(parseJsonReply(reply.utf8())); }

// deleteLater() instead of delete, because the coroutine can be resumed from inside one of the
// reply's own signals, and the sender must outlive that signal.
struct AuthReplyDeleter {
  void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

}  // namespace

AuthApi::AuthApi(std::chrono::milliseconds replyLimit, Timers* timers, qint64 maxReplyBytes)
    : _replyLimit(replyLimit), _timers(timers), _maxReplyBytes(maxReplyBytes) {}

AuthApi::~AuthApi() {
  // Requests still running end now as failures, so no sign-in or sign-out waits on a gone client.
  if (!_httpClient) return;
  // Replies are children of the client that made them, so this finds every request still open. The
  // list is taken first because abort() emits finished() at once, which can run other code during
  // the loop.
  const QList<QNetworkReply*> running = _httpClient->findChildren<QNetworkReply*>();
  for (QNetworkReply* reply : running) reply->abort();
}

// The parameters are taken by value: the coroutine frame then owns them, where a reference could
// dangle after the first suspension.
QCoro::Task<HttpReply> AuthApi::_post(QString serverUrl, QString path, nlohmann::ordered_json body) {
  QUrl url;
  try {
    url = serverRequestUrl(serverUrl, path);
  } catch (const ServerAddressException&) {
    throw AuthException(QStringLiteral("Dat serveradres klopt niet."));
  }
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  // Followed, a redirect would turn the POST into a GET; its status is an unexpected answer instead.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  if (!_httpClient) _httpClient = std::make_unique<QNetworkAccessManager>();
  std::unique_ptr<QNetworkReply, AuthReplyDeleter> reply(
      _httpClient->post(request, QByteArray::fromStdString(body.dump())));
  watchCertificate(*reply);
  const ReplyEnd end = co_await finishWithin(reply.get(), _replyLimit, _maxReplyBytes, _timers);
  const QString unreachable = QStringLiteral("Kan de server niet bereiken. Controleer het adres en je verbinding.");
  // With the default limits, a reply still incomplete after 15000 ms or larger than 1048576 bytes
  // ends here.
  if (end != ReplyEnd::finished) throw AuthException(unreachable);
  try {
    co_return HttpReply::read(*reply);
  } catch (const NetworkException& error) {
    throw AuthException(error.untrustedCertificate() ? kUntrustedCertificateText : unreachable);
  }
}

// `kind` is the last part of the path: "login" posts to /api/auth/login.
QCoro::Task<AuthTokens> AuthApi::_credentials(QString serverUrl, QString kind, QString email, QString password,
                                              std::optional<QString> displayName) {
  nlohmann::ordered_json body;
  body["email"] = email.toStdString();
  body["password"] = password.toStdString();
  if (displayName) {
    const QString trimmed = displayName->trimmed();
    // A name of blanks only is trimmed to nothing and left out, so the server gets no
    // "displayName" at all.
    if (!trimmed.isEmpty()) body["displayName"] = trimmed.toStdString();
  }
  const HttpReply reply = co_await _post(serverUrl, QStringLiteral("/api/auth/") + kind, std::move(body));
  if (reply.status != 200 && reply.status != 201) throw AuthException(credentialsFailure(reply.status));
  co_return tokensOf(reply);
}

QCoro::Task<AuthTokens> AuthApi::login(QString serverUrl, QString email, QString password) {
  co_return co_await _credentials(std::move(serverUrl), QStringLiteral("login"), std::move(email), std::move(password),
                                  std::nullopt);
}

QCoro::Task<AuthTokens> AuthApi::registerAccount(QString serverUrl, QString email, QString password,
                                                 std::optional<QString> displayName) {
  co_return co_await _credentials(std::move(serverUrl), QStringLiteral("register"), std::move(email),
                                  std::move(password), std::move(displayName));
}

QCoro::Task<std::optional<AuthTokens>> AuthApi::refresh(QString serverUrl, QString refreshToken) {
  nlohmann::ordered_json body;
  body["refreshToken"] = refreshToken.toStdString();
  const HttpReply reply = co_await _post(serverUrl, QStringLiteral("/api/auth/refresh"), std::move(body));
  // Only a 401 gives an empty result, on which AuthNotifier ends the session. Every other failure
  // throws, so a server in trouble (a 503, say) does not sign the user out.
  if (reply.status == 401) co_return std::nullopt;
  if (reply.status != 200) throw AuthException(unexpected(reply.status));
  co_return tokensOf(reply);
}

QCoro::Task<void> AuthApi::logout(QString serverUrl, QString refreshToken) {
  nlohmann::ordered_json body;
  body["refreshToken"] = refreshToken.toStdString();
  try {
    // The reply is dropped unread, so an error status counts as little as an exception.
    co_await _post(serverUrl, QStringLiteral("/api/auth/logout"), std::move(body));
  } catch (...) {
    // Signing out goes on whatever the server says.
  }
}

}  // namespace quorvel
