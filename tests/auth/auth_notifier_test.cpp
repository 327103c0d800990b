#include "app/auth/default_server_url.h"
#include "app/models/api_exception.h"
#include "app/models/auth_exception.h"
#include "app/models/json_read_error.h"
#include "platform/memory_preference_store.h"
#include "platform/network_exception.h"
#include "tests/auth/failures.h"

#include <QTemporaryFile>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include "tests/auth/session_fixture.h"

namespace quorvel {
namespace {

using test::apiFailure;
using test::authFailure;
using test::ScriptedReply;
using test::tokenReply;
using test::waitUntil;

const QString kExpired = "Je sessie is verlopen. Log opnieuw in.";

std::shared_ptr<test::ReplyGate> holdNext(test::TestServer& server, const std::string& method, const std::string& path,
                                          ScriptedReply reply) {
  reply.gate = std::make_shared<test::ReplyGate>();
  server.on(method, path, reply);
  return reply.gate;
}

class AuthNotifierTest : public test::SessionFixture {};

TEST_F(AuthNotifierTest, RestoresFromEachStoredShape) {
  EXPECT_EQ(restored(), (AuthState{AuthStatus::signedOut, defaultServerUrl(), std::nullopt, std::nullopt}));

  storeSession("https://plan.example", "ann@example.org", std::nullopt);  // after a sign-out
  start();
  EXPECT_EQ(restored(), (AuthState{AuthStatus::signedOut, "https://plan.example", "ann@example.org", std::nullopt}));

  secure->put("auth_refresh_token", "r-0");
  start();
  std::vector<AuthStatus> seen;
  auto listening = container->listen(
      authProvider, [&](const AuthState& next) { seen.push_back(next.status); }, Fire::immediately);
  EXPECT_EQ(state(), (AuthState{AuthStatus::loading, defaultServerUrl(), std::nullopt, std::nullopt}));
  EXPECT_EQ(restored(), (AuthState{AuthStatus::signedIn, "https://plan.example", "ann@example.org", std::nullopt}));
  EXPECT_EQ(seen, (std::vector{AuthStatus::loading, AuthStatus::signedIn}));
  EXPECT_EQ(auth()->accessToken(), std::nullopt);
  EXPECT_NE(auth()->session(), 0u);

  secure->setFailing(true);  // the keyring went away
  start();
  EXPECT_EQ(restored().status, AuthStatus::signedOut);
}

TEST_F(AuthNotifierTest, AnUnreadablePreferenceFileStartsSignedOut) {
  auto broken = std::make_shared<MemoryPreferenceStore>();
  broken->failReads = true;
  container = std::make_unique<ProviderContainer>();
  container->overrideWith(preferenceStoreProvider,
                          [broken](Ref&) -> std::shared_ptr<PreferenceStore> { return broken; });
  container->overrideWith(secureStoreProvider, [s = secure](Ref&) -> std::shared_ptr<SecureStore> { return s; });
  EXPECT_EQ(restored(), (AuthState{AuthStatus::signedOut, defaultServerUrl(), std::nullopt, std::nullopt}));
}

TEST_F(AuthNotifierTest, TheFirstCallAfterRestoreRenewsAndIsSentAgain) {
  storeSession(server.baseUrl(), "ann@example.org", "r-0");
  server.on("GET", "/api/boards", ScriptedReply::json(401, ""));
  server.on("GET", "/api/boards", ScriptedReply::json(200, "[]"));
  server.on("POST", "/api/auth/refresh", tokenReply("a-1", "r-1"));
  restored();
  EXPECT_EQ(test::await(api().get("/api/boards")), nlohmann::json::array());

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_FALSE(requests[0].hasHeader("Authorization"));
  EXPECT_EQ(requests[1].path, "/api/auth/refresh");
  EXPECT_EQ(requests[1].body, R"({"refreshToken":"r-0"})");
  EXPECT_EQ(requests[2].header("Authorization"), "Bearer a-1");
  EXPECT_EQ(storedToken(), "r-1");  // every renewal rotates the stored token
  EXPECT_EQ(state().status, AuthStatus::signedIn);
}

TEST_F(AuthNotifierTest, ManyCallsAnswered401ShareOneRenewal) {
  storeSession(server.baseUrl(), "ann@example.org", "r-0");
  for (int i = 0; i < 5; ++i) server.on("GET", "/api/cards", ScriptedReply::json(401, ""));
  server.on("GET", "/api/cards", ScriptedReply::json(200, "{}"));
  auto refreshGate = holdNext(server, "POST", "/api/auth/refresh", tokenReply("a-1", "r-1"));
  server.on("POST", "/api/auth/refresh", tokenReply("a-2", "r-2"));
  restored();
  // The provider's client, with a count of the calls that asked for the renewal.
  auto notifier = auth();
  int asked = 0;
  ApiClient client([notifier] { return notifier->serverUrl(); }, [notifier] { return notifier->accessToken(); },
                   [&] {
                     ++asked;
                     return notifier->refreshTokens();
                   },
                   [notifier] { return notifier->session(); });
  std::vector<QCoro::Task<ApiClient::Json>> calls;
  for (int i = 0; i < 5; ++i) calls.push_back(client.get("/api/cards"));
  waitUntil([&] { return asked == 5 && refreshGate->reached(); });
  const int writesBefore = secure->writeCount();
  refreshGate->release();
  for (auto& call : calls) EXPECT_EQ(test::await(std::move(call)), nlohmann::json::object());

  EXPECT_EQ(requestsTo("/api/auth/refresh"), 1u);
  EXPECT_EQ(requestsTo("/api/cards"), 10u);
  for (const auto& request : server.requests())
    if (request.path == "/api/cards" && request.hasHeader("Authorization"))
      EXPECT_EQ(request.header("Authorization"), "Bearer a-1");
  EXPECT_EQ(storedToken(), "r-1");
  EXPECT_EQ(secure->writeCount(), writesBefore + 1);

  // A later 401 starts a new renewal with the new refresh token.
  server.on("GET", "/api/inbox", ScriptedReply::json(401, ""));
  server.on("GET", "/api/inbox", ScriptedReply::json(200, "{}"));
  test::await(api().get("/api/inbox"));
  EXPECT_EQ(server.requests().at(server.requestCount() - 2).body, R"({"refreshToken":"r-1"})");
  EXPECT_EQ(storedToken(), "r-2");
}

TEST_F(AuthNotifierTest, ARefusedRenewalEndsTheSessionWithItsNotice) {
  signIn();
  server.on("PATCH", "/api/cards/c1", ScriptedReply::json(401, R"({"error":"expired"})"));
  server.on("POST", "/api/auth/refresh", ScriptedReply::json(401, ""));
  const ApiException failure = apiFailure(api().patch("/api/cards/c1", {{"title", "x"}}));
  EXPECT_EQ(failure.body, R"({"error":"expired"})");
  EXPECT_EQ(api().pendingWrites(), 0);
  EXPECT_EQ(state(), (AuthState{AuthStatus::signedOut, server.baseUrl(), "ann@example.org", kExpired}));
  EXPECT_EQ(storedToken(), std::nullopt);
  EXPECT_EQ(auth()->accessToken(), std::nullopt);
  EXPECT_EQ(preferences().getString("auth_email"), "ann@example.org");

  server.on("POST", "/api/auth/login", tokenReply("a-9", "r-9"));
  test::await(auth()->authenticate(false, std::nullopt, "ann@example.org", "password-1", server.baseUrl()));
  EXPECT_EQ(state().message, std::nullopt);
  EXPECT_EQ(state().status, AuthStatus::signedIn);
}

TEST_F(AuthNotifierTest, ARenewalWhileTheServerIsDownKeepsTheSession) {
  signIn();
  server.on("GET", "/api/boards", ScriptedReply::json(401, "first"));
  server.on("POST", "/api/auth/refresh", ScriptedReply::json(503, ""));
  server.on("POST", "/api/auth/refresh", tokenReply("a-2", "r-2"));
  EXPECT_EQ(apiFailure(api().get("/api/boards")).body, "first");
  EXPECT_EQ(state().status, AuthStatus::signedIn);
  EXPECT_EQ(auth()->accessToken(), "a-1");
  EXPECT_EQ(storedToken(), "r-1");

  server.on("GET", "/api/inbox", ScriptedReply::json(401, ""));
  server.on("GET", "/api/inbox", ScriptedReply::json(200, "[]"));
  EXPECT_EQ(test::await(api().get("/api/inbox")), nlohmann::json::array());
  EXPECT_EQ(requestsTo("/api/auth/refresh"), 2u);  // the next call tried again
  EXPECT_EQ(storedToken(), "r-2");
}

TEST_F(AuthNotifierTest, ARenewalAnsweredWithARedirectKeepsTheSession) {
  signIn();
  server.on("GET", "/api/boards", ScriptedReply::json(401, "first"));
  ScriptedReply moved = ScriptedReply::json(301, "");
  moved.headers = {{"Location", "/signed-out"}};
  server.on("POST", "/api/auth/refresh", moved);
  server.on("GET", "/signed-out", ScriptedReply::json(401, ""));
  EXPECT_EQ(apiFailure(api().get("/api/boards")).body, "first");
  EXPECT_EQ(state().status, AuthStatus::signedIn);
  EXPECT_EQ(state().message, std::nullopt);
  EXPECT_EQ(storedToken(), "r-1");
  EXPECT_EQ(requestsTo("/signed-out"), 0u);
}

TEST_F(AuthNotifierTest, AMalformedRenewalReplyReachesTheCall) {
  signIn();
  server.on("GET", "/api/boards", ScriptedReply::json(401, ""));
  server.on("POST", "/api/auth/refresh", ScriptedReply::json(200, R"({"accessToken":"a-2"})"));
  EXPECT_THROW(test::await(api().get("/api/boards")), JsonReadError);
  EXPECT_EQ(state().status, AuthStatus::signedIn);
}

TEST_F(AuthNotifierTest, SignsInWithTheNormalisedAddressAndStoresTheSession) {
  restored();
  // The server's address for the account wins over the typed one.
  server.on("POST", "/api/auth/register", tokenReply("a-1", "r-1", 201));
  const QString typed = "  127.0.0.1:" + QString::number(server.port()) + "/ ";
  test::await(auth()->authenticate(true, QString(" Ann "), "  ANN@example.org ", " pass word ", typed));
  EXPECT_EQ(state(), (AuthState{AuthStatus::signedIn, server.baseUrl(), "ann@example.org", std::nullopt}));
  ASSERT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(server.requests()[0].body, R"({"email":"ANN@example.org","password":" pass word ","displayName":"Ann"})");
  EXPECT_EQ(auth()->accessToken(), "a-1");
  EXPECT_EQ(preferences().getString("auth_server_url"), server.baseUrl());
  EXPECT_EQ(preferences().getString("auth_email"), "ann@example.org");
  EXPECT_EQ(storedToken(), "r-1");

  // Without an address from the server, the typed one (trimmed) is the session's.
  server.on("POST", "/api/auth/login", ScriptedReply::json(200, R"({"accessToken":"a","refreshToken":"r"})"));
  test::await(auth()->authenticate(false, QString("ignored"), " bob@example.org ", "p", server.baseUrl()));
  EXPECT_EQ(state().email, "bob@example.org");
  EXPECT_EQ(server.requests()[1].body, R"({"email":"bob@example.org","password":"p"})");
}

TEST_F(AuthNotifierTest, AFailedSignInChangesNothing) {
  storeSession("https://plan.example", "ann@example.org", std::nullopt);
  const AuthState before = restored();
  EXPECT_EQ(authFailure(auth()->authenticate(false, std::nullopt, "a@b.c", "p", "  / ")),
            "Vul het adres van je server in.");
  server.on("POST", "/api/auth/login", ScriptedReply::json(401, ""));
  EXPECT_EQ(authFailure(auth()->authenticate(false, std::nullopt, "a@b.c", "p", server.baseUrl())),
            "Onjuist e-mailadres of wachtwoord.");
  EXPECT_EQ(authFailure(auth()->authenticate(false, std::nullopt, "a@b.c", "p", "file:///etc/passwd")),
            "Dat serveradres klopt niet.");
  EXPECT_EQ(state(), before);
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(AuthNotifierTest, SignsOutAtTheServerAndForgetsTheToken) {
  signIn();
  server.on("POST", "/api/auth/logout", ScriptedReply::json(204, ""));
  test::await(auth()->signOut());
  EXPECT_EQ(state(), (AuthState{AuthStatus::signedOut, server.baseUrl(), "ann@example.org", std::nullopt}));
  EXPECT_EQ(server.requests().back().path, "/api/auth/logout");
  EXPECT_EQ(server.requests().back().body, R"({"refreshToken":"r-1"})");
  EXPECT_EQ(storedToken(), std::nullopt);
  EXPECT_EQ(auth()->accessToken(), std::nullopt);

  const std::size_t sent = server.requestCount();
  test::await(auth()->signOut());  // no refresh token: nothing is sent
  EXPECT_EQ(server.requestCount(), sent);

  start();
  EXPECT_EQ(restored(), (AuthState{AuthStatus::signedOut, server.baseUrl(), "ann@example.org", std::nullopt}));
}

TEST_F(AuthNotifierTest, SignsOutAlsoWhenTheServerIsGone) {
  signIn();
  server.stop();
  test::await(auth()->signOut());
  EXPECT_EQ(state().status, AuthStatus::signedOut);
  EXPECT_EQ(storedToken(), std::nullopt);
}

TEST_F(AuthNotifierTest, ACallInFlightAtSignOutEndsWithItsOwnFailure) {
  signIn();
  auto held = holdNext(server, "DELETE", "/api/cards/c1", ScriptedReply::json(401, "old"));
  server.on("POST", "/api/auth/logout", ScriptedReply::json(204, ""));
  auto call = api().del("/api/cards/c1");
  waitUntil([&] { return held->reached(); });
  test::await(auth()->signOut());
  held->release();
  // It ended with its session.
  EXPECT_THROW(test::await(std::move(call)), NetworkException);
  EXPECT_EQ(requestsTo("/api/auth/refresh"), 0u);
  EXPECT_EQ(state().message, std::nullopt);  // no "session expired" after a deliberate sign-out
  EXPECT_EQ(api().pendingWrites(), 0);

  // Nor is it sent again with the next session's token.
  auto again = holdNext(server, "GET", "/api/boards", ScriptedReply::json(401, "old"));
  server.on("GET", "/api/boards", ScriptedReply::json(200, "[]"));
  signIn();
  auto stale = api().get("/api/boards");
  waitUntil([&] { return again->reached(); });
  test::await(auth()->signOut());
  server.on("POST", "/api/auth/login", tokenReply("a-5", "r-5"));
  test::await(auth()->authenticate(false, std::nullopt, "bob@example.org", "password-2", server.baseUrl()));
  again->release();
  EXPECT_THROW(test::await(std::move(stale)), NetworkException);
  EXPECT_EQ(requestsTo("/api/boards"), 1u);
}

TEST_F(AuthNotifierTest, AnAddressWithANameAndPasswordIsRefusedAndNotStored) {
  restored();
  const QString address = QStringLiteral("http://user:secret@127.0.0.1:%1").arg(server.port());
  EXPECT_EQ(authFailure(auth()->authenticate(false, std::nullopt, "ann@example.org", "password-1", address)),
            "Dat serveradres klopt niet.");
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_EQ(state().status, AuthStatus::signedOut);
  EXPECT_FALSE(preferenceFile().contains("secret"));
}

TEST_F(AuthNotifierTest, NothingIsSentWhileSignedOut) {
  signIn();
  server.on("POST", "/api/auth/logout", ScriptedReply::json(204, ""));
  test::await(auth()->signOut());
  server.clearRequests();
  EXPECT_THROW(test::await(api().get("/api/cards/upcoming")), NetworkException);
  EXPECT_THROW(test::await(api().patch("/api/preferences", {{"startLead", 10}})), NetworkException);
  EXPECT_EQ(api().pendingWrites(), 0);
  EXPECT_EQ(server.requestCount(), 0u);
}

// The network stack sends a read again on a new connection when its connection closes unanswered;
// a read that was waiting when its session ended must not go out again, for whoever signs in next.
TEST_F(AuthNotifierTest, EveryCallOfASessionEndsWithIt) {
  signIn();
  std::vector<std::shared_ptr<test::ReplyGate>> gates;
  for (const char* path : {"/api/boards", "/api/inbox"})
    gates.push_back(holdNext(server, "GET", path, ScriptedReply::json(200, "[]")));
  gates.push_back(holdNext(server, "PATCH", "/api/cards/c1", ScriptedReply::json(200, "{}")));
  server.on("POST", "/api/auth/logout", ScriptedReply::json(204, ""));
  auto boards = api().get("/api/boards");
  auto inbox = api().get("/api/inbox");
  auto write = api().patch("/api/cards/c1", {{"title", "x"}});
  waitUntil([&] { return std::all_of(gates.begin(), gates.end(), [](const auto& g) { return g->reached(); }); });
  test::await(auth()->signOut());
  for (const auto& gate : gates) gate->release();
  EXPECT_THROW(test::await(std::move(boards)), NetworkException);
  EXPECT_THROW(test::await(std::move(inbox)), NetworkException);
  EXPECT_THROW(test::await(std::move(write)), NetworkException);
  EXPECT_EQ(api().pendingWrites(), 0);
}

TEST_F(AuthNotifierTest, ARenewalThatEndsAfterSignOutIsNotKept) {
  signIn();
  server.on("GET", "/api/boards", ScriptedReply::json(401, ""));
  auto renewal = holdNext(server, "POST", "/api/auth/refresh", tokenReply("a-2", "r-2"));
  server.on("POST", "/api/auth/logout", ScriptedReply::json(204, ""));
  auto call = api().get("/api/boards");
  waitUntil([&] { return renewal->reached(); });
  test::await(auth()->signOut());
  renewal->release();
  EXPECT_EQ(apiFailure(std::move(call)).statusCode, 401);
  EXPECT_EQ(auth()->accessToken(), std::nullopt);
  EXPECT_EQ(storedToken(), std::nullopt);
  EXPECT_EQ(state(), (AuthState{AuthStatus::signedOut, server.baseUrl(), "ann@example.org", std::nullopt}));
  // The tokens that came too late are signed out at the server as well.
  waitUntil([&] {
    const auto requests = server.requests();
    return std::any_of(requests.begin(), requests.end(), [](const test::RecordedRequest& request) {
      return request.path == "/api/auth/logout" && request.body == R"({"refreshToken":"r-2"})";
    });
  });
  EXPECT_EQ(requestsTo("/api/boards"), 1u);
}

TEST_F(AuthNotifierTest, WithoutAKeyringTheSessionLastsThisRunOnly) {
  secure->setFailing(true);
  signIn();
  EXPECT_EQ(state().status, AuthStatus::signedIn);
  EXPECT_EQ(preferences().getString("auth_server_url"), server.baseUrl());
  EXPECT_EQ(preferences().getString("auth_email"), "ann@example.org");
  EXPECT_FALSE(preferenceFile().contains("r-1"));

  // A renewal whose token cannot be stored still lets the call go on.
  server.on("GET", "/api/boards", ScriptedReply::json(401, ""));
  server.on("GET", "/api/boards", ScriptedReply::json(200, "[]"));
  server.on("POST", "/api/auth/refresh", tokenReply("a-2", "r-2"));
  EXPECT_EQ(test::await(api().get("/api/boards")), nlohmann::json::array());
  EXPECT_EQ(server.requests().back().header("Authorization"), "Bearer a-2");
  EXPECT_FALSE(preferenceFile().contains("r-2"));

  for (const bool keyringBack : {false, true}) {
    secure->setFailing(!keyringBack);
    start();
    EXPECT_EQ(restored(), (AuthState{AuthStatus::signedOut, server.baseUrl(), "ann@example.org", std::nullopt}));
  }
}

// Everything the process writes to standard error while it runs.
class StandardErrorCapture {
public:
  StandardErrorCapture() {
    _file.open();
    std::fflush(stderr);
    _saved = ::dup(2);
    ::dup2(_file.handle(), 2);
  }
  QByteArray end() {
    std::fflush(stderr);
    ::dup2(_saved, 2);
    ::close(_saved);
    _file.seek(0);
    return _file.readAll();
  }

private:
  QTemporaryFile _file;
  int _saved = -1;
};

TEST_F(AuthNotifierTest, NoSecretReachesTheLogOrAnErrorText) {
  StandardErrorCapture capture;
  signIn();
  server.on("GET", "/api/boards", ScriptedReply::json(401, ""));
  server.on("GET", "/api/boards", ScriptedReply::json(500, "kapot"));
  server.on("POST", "/api/auth/refresh", tokenReply("a-2", "r-2"));
  server.on("POST", "/api/auth/refresh", ScriptedReply::json(401, ""));
  const ApiException failure = apiFailure(api().get("/api/boards"));
  server.on("GET", "/api/inbox", ScriptedReply::json(401, ""));
  apiFailure(api().get("/api/inbox"));  // the renewal is refused now
  secure->setFailing(true);
  signIn();
  server.stop();
  test::await(auth()->signOut());
  const QByteArray written = capture.end();
  for (const char* secret : {"a-1", "r-1", "a-2", "r-2", "password-1"}) {
    EXPECT_FALSE(written.contains(secret)) << secret;
    EXPECT_FALSE(QByteArray(failure.what()).contains(secret)) << secret;
  }
}

TEST(AuthStatus, HasItsTextForm) {
  EXPECT_EQ(toString(AuthStatus::loading), "AuthStatus.loading");
  EXPECT_EQ(toString(AuthStatus::signedOut), "AuthStatus.signedOut");
  EXPECT_EQ(toString(AuthStatus::signedIn), "AuthStatus.signedIn");
}

}  // namespace
}  // namespace quorvel
