/*
 * Runs AuthApi's four sign-in calls against servers on the local machine and pins what goes over
 * the wire and what the caller gets back. A test scripts the replies first, passes the server's
 * base address to a call, awaits the returned task, and then checks the tokens, the user-facing
 * message read by authFailure, or the JsonReadError that passes through. The requests the server
 * recorded show what was sent, or that nothing was. The later tests replace the default time and
 * size limits through the AuthApi constructor, so that they can be reached quickly.
 */
#include "app/auth/auth_api.h"
#include "app/models/auth_exception.h"
#include "app/models/json_read_error.h"
#include "platform/network_exception.h"
#include "tests/auth/failures.h"
#include "tests/support/await.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/test_server.h"
#include "tests/support/tls_server.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::authFailure;
using test::ScriptedReply;
using test::TestServer;

// The unknown "extra" key means that a sign-in succeeding with this reply also shows unknown
// fields are tolerated. It must stay an array, not a pointer, because TricklingServer takes its
// length with sizeof.
const char kTokens[] = R"({"accessToken":"a-1","refreshToken":"r-1","email":"ann@example.org","extra":1})";
// One text covers a refused connection, a name that does not resolve, a reply past the time limit
// and a reply past the size cap, so a test expecting it needs other evidence of which one
// happened.
const QString kUnreachable = "Kan de server niet bereiken. Controleer het adres en je verbinding.";
const QString kBadAddress = "Dat serveradres klopt niet.";

// GoogleTest builds a new fixture for each test, so scripted replies and recorded requests never
// carry over from one test to the next.
class AuthApiTest : public ::testing::Test {
protected:
  TestServer server;
  AuthApi api;
};

TEST_F(AuthApiTest, SignInCallsSpeakTheWireFormat) {
  server.on("POST", "/api/auth/login", ScriptedReply::json(200, kTokens));
  server.on("POST", "/api/auth/register", ScriptedReply::json(201, kTokens));
  server.on("POST", "/api/auth/refresh", ScriptedReply::json(200, kTokens));
  server.on("POST", "/api/auth/logout", ScriptedReply::json(204, ""));
  const QString url = server.baseUrl();

  // The password has outer spaces and a non-ASCII letter because it must arrive unchanged;
  // trimming it, as is done with the display name, would alter the credential.
  const AuthTokens tokens = test::await(api.login(url, "ann@example.org", " pass wörd "));
  EXPECT_EQ(tokens.accessToken(), "a-1");
  EXPECT_EQ(tokens.refreshToken(), "r-1");
  EXPECT_EQ(tokens.email(), "ann@example.org");
  test::await(api.registerAccount(url, "ann@example.org", "secret-pass", std::nullopt));
  // A display name of only spaces counts as none: the expected body has no displayName key, just
  // as with nullopt. The padded name in the next call is sent as "Ann".
  test::await(api.registerAccount(url, "ann@example.org", "secret-pass", QString("   ")));
  test::await(api.registerAccount(url, "ann@example.org", "secret-pass", QString("  Ann  ")));
  EXPECT_TRUE(test::await(api.refresh(url, "r-0")).has_value());
  test::await(api.logout(url, "r-1"));

  struct Expected {
    const char* path;
    const char* body;
  };
  // Entries stand in the order of the calls above, since they are matched by index. Bodies are
  // compared as exact text, so key order and the absence of whitespace count too.
  const Expected expected[] = {
      {"/api/auth/login", R"({"email":"ann@example.org","password":" pass wörd "})"},
      {"/api/auth/register", R"({"email":"ann@example.org","password":"secret-pass"})"},
      {"/api/auth/register", R"({"email":"ann@example.org","password":"secret-pass"})"},
      {"/api/auth/register", R"({"email":"ann@example.org","password":"secret-pass","displayName":"Ann"})"},
      {"/api/auth/refresh", R"({"refreshToken":"r-0"})"},
      {"/api/auth/logout", R"({"refreshToken":"r-1"})"},
  };
  const auto requests = server.requests();
  // Has to be an ASSERT: with more requests than entries, the loop below would read past the end
  // of expected.
  ASSERT_EQ(requests.size(), std::size(expected));
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].method, "POST");
    EXPECT_EQ(requests[i].path, expected[i].path);
    EXPECT_EQ(requests[i].body, expected[i].body);
    EXPECT_EQ(requests[i].header("Content-Type"), "application/json");
    EXPECT_FALSE(requests[i].hasHeader("Authorization"));
  }
}

TEST_F(AuthApiTest, MapsEveryFailedStatusToItsMessage) {
  struct Case {
    int status;
    QString message;
  };
  // The last three statuses have no text of their own and show their number instead. 204 is among
  // them although it is a success code, because login and registration need a reply that carries
  // tokens.
  const Case cases[] = {
      {400, "Controleer je gegevens: een geldig e-mailadres en een wachtwoord van minstens 10 tekens."},
      {401, "Onjuist e-mailadres of wachtwoord."},
      {403, "Registreren staat op deze server uit."},
      {409, "Er bestaat al een account met dit e-mailadres."},
      {429, "Te veel pogingen. Probeer het over een kwartier opnieuw."},
      {500, "De server gaf een onverwachte fout (500)."},
      {302, "De server gaf een onverwachte fout (302)."},
      {204, "De server gaf een onverwachte fout (204)."},
  };
  for (const Case& c : cases) {
    // The lambda holds c by reference, which works because both calls are awaited before the loop
    // moves on to the next case.
    server.setFallback([&](const auto&) { return ScriptedReply::json(c.status, R"({"error":"x"})"); });
    EXPECT_EQ(authFailure(api.login(server.baseUrl(), "a@b.c", "p")), c.message) << c.status;
    EXPECT_EQ(authFailure(api.registerAccount(server.baseUrl(), "a@b.c", "p", std::nullopt)), c.message) << c.status;
  }
}

TEST_F(AuthApiTest, RefreshTakesOnly200AndReadsA401AsNoTokens) {
  // Replies for one path are handed out in the order they were added, so the three refresh calls
  // below get 401, 201 and 400 in turn.
  server.on("POST", "/api/auth/refresh", ScriptedReply::json(401, R"({"error":"invalid"})"));
  server.on("POST", "/api/auth/refresh", ScriptedReply::json(201, kTokens));
  server.on("POST", "/api/auth/refresh", ScriptedReply::json(400, ""));
  // A rejected refresh token is an ordinary result here, an empty optional, which lets a caller
  // tell it apart from a failure that throws.
  EXPECT_FALSE(test::await(api.refresh(server.baseUrl(), "r")).has_value());
  EXPECT_EQ(authFailure(api.refresh(server.baseUrl(), "r")), "De server gaf een onverwachte fout (201).");
  // Login has its own text for 400 about the address and password; refresh sends neither, so it
  // reports the bare status.
  EXPECT_EQ(authFailure(api.refresh(server.baseUrl(), "r")), "De server gaf een onverwachte fout (400).");
}

TEST_F(AuthApiTest, ReadsTheTokenReplyStrictly) {
  std::string body;
  // Captures body by reference, so assigning a new text changes the next reply without registering
  // the handler again.
  server.setFallback([&](const auto&) { return ScriptedReply::json(200, body); });
  body = R"({"accessToken":"a","refreshToken":"r"})";
  EXPECT_EQ(test::await(api.login(server.baseUrl(), "a@b.c", "p")).email(), std::nullopt);
  body = R"({"accessToken":"a","refreshToken":"r","email":null})";
  EXPECT_EQ(test::await(api.login(server.baseUrl(), "a@b.c", "p")).email(), std::nullopt);

  // Not an AuthException: the reader's own failure passes.
  for (const char* wrong : {R"({"accessToken":"a"})", R"({"accessToken":"a","refreshToken":7})", "[]", R"("tokens")",
                            R"({"accessToken":"a","refreshToken":"r","email":3})"}) {
    body = wrong;
    EXPECT_THROW(test::await(api.login(server.baseUrl(), "a@b.c", "p")), JsonReadError) << body;
  }
  // These fail while parsing, whereas the texts above are valid JSON of the wrong shape. 7e888 is
  // beyond the range of a double, and it spoils the whole reply even though nothing asks for the
  // key "n".
  for (const char* broken : {"not json", "", R"({"accessToken":"a","refreshToken":"r","n":7e888})"}) {
    body = broken;
    EXPECT_THROW(test::await(api.login(server.baseUrl(), "a@b.c", "p")), JsonReadError) << body;
    EXPECT_THROW(test::await(api.refresh(server.baseUrl(), "r")), JsonReadError) << body;
  }
}

TEST_F(AuthApiTest, AMalformedTokenReplyIsReportedWithoutItsText) {
  // The failure reaches every data call waiting on the renewal; it must not carry the tokens.
  std::string body;
  server.setFallback([&](const auto&) { return ScriptedReply::json(200, body); });
  // Each text breaks in or after a token: an unclosed string, a bare word, a trailing comma, a
  // number out of range, unclosed arrays. An error message that quoted the input near the break
  // would show SECRET.
  for (const char* broken : {R"({"accessToken":"a-SECRET","refreshToken":"r-SECRET)",
                             R"({"accessToken":"a-SECRET","refreshToken":r-SECRET})",
                             R"({"refreshToken":"r-SECRET","accessToken":"a-SECRET"},)",
                             R"({"refreshToken":"r-SECRET","accessToken":1e999})",
                             R"({"refreshToken":"r-SECRET","accessToken":[[[[[[[[[[)"}) {
    body = broken;
    // The unary plus turns each captureless lambda into a plain function pointer. Without it the
    // two would have different types and the braced list could not be deduced.
    for (auto call :
         {+[](AuthApi&api, const QString&url) -> QCoro::Task<void> { co_await api.refresh(url, "r"); },
          +[](AuthApi&api, const QString&url) -> QCoro::Task<void> { co_await api.login(url, "a@b.c", "p"); }}) {
      try {
        // The task keeps a reference to the temporary address, which lives until the end of this
        // full expression, so the await must stay in the same statement.
        test::await(call(api, server.baseUrl()));
        ADD_FAILURE() << "read " << body;
      } catch (const JsonReadError& error) {
        EXPECT_EQ(std::string(error.what()).find("SECRET"), std::string::npos) << error.what();
      }
    }
  }
}

TEST_F(AuthApiTest, ARedirectOfASignInCallIsAnUnexpectedAnswer) {
  // Followed, the POST would become a GET of the new address, whose answer was then read.
  server.on("GET", "/elsewhere", ScriptedReply::json(200, kTokens));
  for (const int status : {301, 302, 303, 307, 308}) {
    server.setFallback([status](const auto&) {
      ScriptedReply reply = ScriptedReply::json(status, "");
      reply.headers = {{"Location", "/elsewhere"}};
      return reply;
    });
    const QString message = QStringLiteral("De server gaf een onverwachte fout (%1).").arg(status);
    EXPECT_EQ(authFailure(api.login(server.baseUrl(), "a@b.c", "p")), message);
    EXPECT_EQ(authFailure(api.registerAccount(server.baseUrl(), "a@b.c", "p", std::nullopt)), message);
    EXPECT_EQ(authFailure(api.refresh(server.baseUrl(), "r")), message);
    test::await(api.logout(server.baseUrl(), "r"));
  }
  // Also covers logout, which reports no failure and so could follow a redirect unnoticed.
  for (const auto& request : server.requests()) EXPECT_EQ(request.method, "POST") << request.path;
}

TEST_F(AuthApiTest, RefusesAnAddressItCannotUseAndSendsNothing) {
  const QString port = QString::number(server.port());
  // The first two are malformed, with a space in the host and a port that is not a number. The
  // other three parse as addresses, so their scheme has to rule them out.
  for (const QString& address : {QString("https://exa mple.org"), QString("http://127.0.0.1:port"),
                                 QString("file:///tmp"), "ftp://127.0.0.1:" + port, "data://127.0.0.1:" + port}) {
    EXPECT_EQ(authFailure(api.login(address, "a@b.c", "p")), kBadAddress) << address.toStdString();
    EXPECT_EQ(authFailure(api.refresh(address, "r")), kBadAddress);
    test::await(api.logout(address, "r"));  // never fails
  }
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(AuthApiTest, AServerThatCannotBeReachedGivesOneMessage) {
  // Listening briefly makes the system pick a free port; once closed, nothing answers there. The
  // port is read before close(), since a server that is not listening reports 0.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QString address = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
  closed.close();
  EXPECT_EQ(authFailure(api.login(address, "a@b.c", "p")), kUnreachable);
  EXPECT_EQ(authFailure(api.refresh(address, "r")), kUnreachable);
  // The .invalid top-level domain is reserved and never resolves, so this reaches the name lookup
  // failure rather than a refused connection.
  EXPECT_EQ(authFailure(api.login("http://name-that-does-not-resolve.invalid", "a@b.c", "p")), kUnreachable);
  test::await(api.logout(address, "r"));
}

TEST(AuthApiCertificate, AServerWhoseCertificateIsNotTrustedSaysSoAndGetsNoRequest) {
  test::UntrustedTlsServer server;
  AuthApi api;
  EXPECT_EQ(authFailure(api.login(server.baseUrl(), "a@b.c", "p")), kUntrustedCertificateText);
  EXPECT_EQ(authFailure(api.refresh(server.baseUrl(), "r")), kUntrustedCertificateText);
  // The handshake has to fail before the request is written, otherwise the password would already
  // have gone to the unverified server.
  EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(AuthApiTest, NeverFollowsARedirectToAnotherOrigin) {
  // A second server has its own port and is therefore another origin. Status 307 keeps the method
  // and body, so following it would hand the password to that server.
  TestServer elsewhere;
  ScriptedReply moved = ScriptedReply::json(307, "");
  moved.headers = {{"Location", elsewhere.baseUrl().toStdString() + "/api/auth/login"}};
  server.on("POST", "/api/auth/login", moved);
  elsewhere.on("POST", "/api/auth/login", ScriptedReply::json(200, kTokens));
  EXPECT_EQ(authFailure(api.login(server.baseUrl(), "a@b.c", "password-1")),
            "De server gaf een onverwachte fout (307).");
  EXPECT_EQ(elsewhere.requestCount(), 0u);
}

TEST(AuthApiLimit, IsFifteenSecondsForTheWholeReply) { EXPECT_EQ(kSignInReplyLimit, 15s); }

TEST(AuthApiLimit, ATokenReplyBeyondTheCapIsNoAnswer) {
  EXPECT_EQ(kSignInReplyMaxBytes, 1024 * 1024);
  TestServer server;
  const std::string tokens = kTokens;
  server.on("POST", "/api/auth/login", ScriptedReply::json(200, tokens));
  server.on("POST", "/api/auth/refresh", ScriptedReply::json(200, tokens + std::string(200, ' ')));
  // kTokens is 78 bytes, so the cap is 178. The login reply fits, while the refresh reply of 278
  // bytes does not; its padding is legal JSON whitespace, so only its size can make it fail.
  AuthApi api(kSignInReplyLimit, nullptr, qint64(tokens.size()) + 100);
  EXPECT_NO_THROW(test::await(api.login(server.baseUrl(), "a@b.c", "p")));
  EXPECT_EQ(authFailure(api.refresh(server.baseUrl(), "r")), kUnreachable);
}

TEST(AuthApiLimit, GivesUpOnAServerThatNeverAnswers) {
  TestServer server;
  ScriptedReply held = ScriptedReply::json(200, kTokens);
  held.gate = std::make_shared<test::ReplyGate>();
  server.on("POST", "/api/auth/login", held);
  server.on("POST", "/api/auth/logout", held);
  AuthApi api(300ms);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(authFailure(api.login(server.baseUrl(), "a@b.c", "p")), kUnreachable);
  // Shows that the limit ended the call: a connection that failed at once would give the same
  // message, but sooner.
  EXPECT_GE(clock.elapsed(), 300);
  // Ends at the limit, without failing: the held replies go out only when the test ends, so only
  // the limit can end it.
  test::await(api.logout(server.baseUrl(), "r"));
}

// Answers at once and then sends its body a byte at a time: never idle, and complete only after a
// minute, far past any limit, however slowly a loaded machine runs the client.
class TricklingServer {
public:
  TricklingServer() {
    _server.Post(".*", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
        // 1200 steps of 50 ms make the minute. Reading the flag on each pass lets the destructor
        // end a reply within about one step.
        for (int i = 0; i < 1200 && !_stopping; ++i) {
          // A failed write means the client has gone, and returning false abandons the reply. The
          // spaces are legal before a JSON value, so the finished body would still parse as
          // tokens.
          if (!sink.write(" ", 1)) return false;
          std::this_thread::sleep_for(50ms);
        }
        sink.write(kTokens, sizeof kTokens - 1);
        sink.done();
        return true;
      });
    });
    // Binding happens before the thread starts, so the port is known by the time baseUrl() can be
    // called.
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::yield();
  }
  ~TricklingServer() {
    // The flag goes first: the listening thread ends only after its running handlers do, so join()
    // could otherwise wait for the rest of the minute.
    _stopping = true;
    _server.stop();
    _thread.join();
  }
  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(_port); }

private:
  httplib::Server _server;
  // Atomic because the test's thread sets it while a server thread reads it.
  std::atomic<bool> _stopping = false;
  int _port = 0;
  std::thread _thread;
};

TEST(AuthApiLimit, BoundsTheWholeReplyNotOnlySilence) {
  TricklingServer server;
  // At one byte per 50 ms, about eight bytes arrive within 400 ms. A timer restarted by each byte
  // would never run out, and the sign-in would succeed after a minute.
  AuthApi api(400ms);
  // Only a limit on the whole reply ends the sign-in before the body is complete.
  EXPECT_EQ(authFailure(api.login(server.baseUrl(), "a@b.c", "p")), kUnreachable);
}

}  // namespace
}  // namespace quorvel
