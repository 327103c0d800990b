/*
 * Drives the API client against servers on this machine and checks what goes over the wire as well
 * as what a call gives back. The ApiClientTest fixture keeps address, token, renewal and session
 * as plain members that the client reads through callbacks, so a test can change them while a call
 * is under way. Scripted replies are set per method and path or come from a fallback, and a gate
 * holds a reply back until the test has looked at the counters. Silent and closing connections get
 * clients of their own, and the last test hands error bodies straight to calendarErrorCode.
 */
#include "app/data/api_client.h"
#include "app/auth/server_request_url.h"
#include "app/models/api_exception.h"
#include "app/models/calendar_error_code.h"
#include "app/models/json_read_error.h"
#include "app/models/json_reply.h"
#include "platform/network_exception.h"
#include "platform/shared_result.h"
#include "tests/auth/failures.h"
#include "tests/support/await.h"
#include "tests/support/closing_server.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/test_server.h"
#include "tests/support/tls_server.h"
#include "tests/support/wait_until.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <functional>

namespace quorvel {
namespace {

using test::apiFailure;
using test::ScriptedReply;
using test::TestServer;
using test::waitUntil;

// The gate is shared, so one release can let several replies go, and it stays open: a later
// request that gets the same reply is answered without waiting.
ScriptedReply held(int status, std::string body, std::shared_ptr<test::ReplyGate> gate) {
  ScriptedReply reply = ScriptedReply::json(status, std::move(body));
  reply.gate = std::move(gate);
  return reply;
}

// A client on the test server whose token, renewal and session the test controls.
class ApiClientTest : public ::testing::Test {
protected:
  TestServer server;
  QString baseUrl = server.baseUrl();
  std::optional<QString> token = QString("t-1");
  quint64 session = 1;
  int renewals = 0;
  // Kept in a member so that a test can swap the renewal after the client is built. A coroutine
  // lambda reads its captures from the closure object and not from its own frame, so the closure
  // has to stay alive here for as long as a renewal is waiting.
  std::function<QCoro::Task<bool>()> renew = [this]() -> QCoro::Task<bool> {
    token = QString("t-2");
    co_return true;
  };
  // Declared last because its callbacks read the members above: those exist before the client is
  // built and are destroyed after it. The callbacks read the members at the moment they are
  // called, so an assignment in a test takes effect without a new client.
  ApiClient client{[this] { return baseUrl; }, [this] { return token; },
                   [this] {
                     ++renewals;
                     return renew();
                   },
                   [this] { return session; }};
};

TEST_F(ApiClientTest, SendsEachMethodWithBearerAndJson) {
  server.setFallback([](const auto&) { return ScriptedReply::json(200, R"({"ok":true,"n":30.0})"); });
  ApiClient::Body body;
  // The expected text further down has the keys in this order. A map sorted by key would put "due"
  // first, so the body type has to keep the order of insertion.
  body["title"] = "Ééntje";
  body["position"] = 1.5;
  body["listId"] = "l-1";
  body["due"] = nullptr;

  const auto answer = test::await(client.get("/api/boards?from=2026-01-01T00%3A00%3A00.000Z&q=a%20b"));
  ASSERT_TRUE(answer.has_value());
  // 30.0 has to stay a floating-point number and not turn into the integer 30.
  EXPECT_TRUE((*answer)["n"].is_number_float());
  test::await(client.post("/api/cards", body));
  test::await(client.patch("/api/cards/c%2F1", body));
  test::await(client.put("/api/cards/c1/labels/x"));
  // Clearing the token between two calls shows that the header follows the token of the moment:
  // the first four requests carry "Bearer t-1", the DELETE carries none.
  token.reset();
  test::await(client.del("/api/cards/c1"));

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 5u);
  const char* methods[] = {"GET", "POST", "PATCH", "PUT", "DELETE"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(requests[i].method, methods[i]);
    // Only POST and PATCH (1 and 2) were given a body. The PUT has none, and then no Content-Type
    // may be sent either.
    const bool withBody = i == 1 || i == 2;
    EXPECT_EQ(requests[i].hasHeader("Content-Type"), withBody) << methods[i];
    EXPECT_EQ(requests[i].body, withBody ? R"({"title":"Ééntje","position":1.5,"listId":"l-1","due":null})" : "");
    if (withBody) EXPECT_EQ(requests[i].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[i].header("Authorization"), i < 4 ? "Bearer t-1" : "") << methods[i];
  }
  // The comparison in the loop can't tell a header that is absent from one that is empty, so
  // absence is checked on its own.
  EXPECT_FALSE(requests[4].hasHeader("Authorization"));
  EXPECT_EQ(requests[0].path, "/api/boards");
  EXPECT_EQ(requests[0].query, "from=2026-01-01T00%3A00%3A00.000Z&q=a%20b");
  // The escaped slash has to arrive as %2F. Decoded on the way it would split the id, and the path
  // would name "1" below "c".
  EXPECT_EQ(requests[2].path, "/api/cards/c%2F1");
}

TEST_F(ApiClientTest, GivesNoneForAnEmptyReplyAndFailsFrom400Up) {
  server.on("DELETE", "/a", ScriptedReply::json(204, ""));
  server.on("GET", "/empty", ScriptedReply::json(200, ""));
  server.on("GET", "/list", ScriptedReply::json(200, R"([1,"x"])"));
  server.on("GET", "/boom", ScriptedReply::json(500, "kapot"));
  server.on("GET", "/gone", ScriptedReply::json(404, R"({"error":"not_found"})"));
  server.on("GET", "/broken", ScriptedReply::json(200, "{nope"));
  EXPECT_EQ(test::await(client.del("/a")), std::nullopt);
  EXPECT_EQ(test::await(client.get("/empty")), std::nullopt);
  EXPECT_EQ(test::await(client.get("/list")), nlohmann::json::parse(R"([1,"x"])"));

  const ApiException boom = apiFailure(client.get("/boom"));
  EXPECT_EQ(boom.statusCode, 500);
  EXPECT_EQ(boom.body, "kapot");
  // Logs print what(): never the body.
  EXPECT_STREQ(boom.what(), "ApiException(500)");
  EXPECT_EQ(apiFailure(client.get("/gone")).body, R"({"error":"not_found"})");
  // Not an ApiException: the reading failure passes.
  EXPECT_THROW(test::await(client.get("/broken")), JsonReadError);
  // Neither the 404 nor the 500 may set off a renewal; that belongs to a 401.
  EXPECT_EQ(renewals, 0);
}

// Brackets with nothing inside, so nested(2) is "[[]]". Built as text, it costs no recursion
// however deep it gets.
std::string nested(int levels) { return std::string(std::size_t(levels), '[') + std::string(std::size_t(levels), ']'); }

TEST_F(ApiClientTest, EveryReplyThatDoesNotReadFailsAsAReadingError) {
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"no JSON", "{nope"},
      {"a number beyond a double", "7e888"},
      {"such a number inside", R"({"id":"c1","position":1e400})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.setFallback([&](const auto&) { return ScriptedReply::json(200, c.body); });
    // A double ends near 1.8e308, so 7e888 and 1e400 are well-formed JSON that still can't be
    // held. They fail like broken text instead of becoming infinity.
    EXPECT_THROW(test::await(client.get("/a")), JsonReadError);
    EXPECT_THROW(test::await(client.post("/a", {})), JsonReadError);
    // A write whose reply is not read succeeds on any answer, and one read leniently gives none.
    EXPECT_EQ(test::await(client.del("/a", ApiClient::ReplyUse::ignore)), std::nullopt);
    EXPECT_EQ(test::await(client.patch("/a", {}, ApiClient::ReplyUse::readIfValid)), std::nullopt);
  }
  // Exactly at the limit: a reply of kMaxReplyDepth levels still reads, under the lenient use too.
  server.setFallback([&](const auto&) { return ScriptedReply::json(200, nested(kMaxReplyDepth)); });
  EXPECT_TRUE(test::await(client.get("/a")).has_value());
  EXPECT_TRUE(test::await(client.put("/a", ApiClient::ReplyUse::readIfValid)).has_value());
  EXPECT_EQ(client.pendingWrites(), 0);
}

TEST_F(ApiClientTest, AValueNestedTooDeepIsLeftOutInItsPlaceAlone) {
  // Below the last depth kept: a list of a value, a list too deep and a value; an object with one
  // key too deep; and a list nested deep enough to overflow the stack if it were kept.
  const std::string above(std::size_t(kMaxReplyDepth - 1), '[');
  const std::string below(std::size_t(kMaxReplyDepth - 1), ']');
  // The outer object is level 1 and above.substr(1) opens kMaxReplyDepth - 2 lists, so
  // "[1,[[5]],3]" sits exactly on the last level kept. Were the limit 5, the three lists would be
  // levels 2 to 4 and this one level 5; its inner [[5]] would start at level 6 and go, while 1 and
  // 3 stay. The object with "deep" is placed the same way.
  const std::string body = R"({"list":)" + above.substr(1) + "[1,[[5]],3]" + below.substr(1) + R"(,"object":)" +
                           above.substr(1) + R"({"a":1,"deep":[5],"b":2})" + below.substr(1) + R"(,"stack":)" +
                           nested(150000) + R"(,"kept":true})";
  server.setFallback([&](const auto&) { return ScriptedReply::json(200, body); });
  const ApiClient::Json reply = test::await(client.get("/a"));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ((*reply)["kept"], true);
  const nlohmann::json* list = &(*reply)["list"];
  const nlohmann::json* object = &(*reply)["object"];
  // Both pointers start at level 2 and go down one level per turn, so they end on level
  // kMaxReplyDepth, at the list and the object written out in the body. They point into `reply`,
  // which has to outlive them.
  for (int depth = 2; depth < kMaxReplyDepth; ++depth) {
    list = &(*list)[0];
    object = &(*object)[0];
  }
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[0], 1);
  // The dropped value leaves a discarded placeholder behind. Were it removed instead, the list
  // would have two items and the 3 would move to index 1.
  EXPECT_TRUE((*list)[1].is_discarded());
  EXPECT_EQ((*list)[2], 3);
  ASSERT_TRUE(object->is_object());
  EXPECT_EQ((*object)["a"], 1);
  EXPECT_TRUE((*object)["deep"].is_discarded());
  EXPECT_EQ((*object)["b"], 2);
}

TEST_F(ApiClientTest, PassesTransportAndAddressFailures) {
  QTcpServer closed;
  // Listening and closing again yields a port that was free a moment ago, so a connection to it is
  // refused at once and the test needs no fixed port number.
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
  closed.close();
  EXPECT_THROW(test::await(client.get("/a")), NetworkException);
  EXPECT_THROW(test::await(client.post("/a", {})), NetworkException);
  EXPECT_EQ(client.pendingWrites(), 0);
  const QString port = QString::number(server.port());
  // A port that is no number and two schemes other than HTTP. The latter two name the live
  // server's port, so a request sent in spite of the scheme would show up in the count below.
  for (const QString& wrong :
       {QString("http://127.0.0.1:port"), "file://127.0.0.1:" + port, "ftp://127.0.0.1:" + port}) {
    baseUrl = wrong;
    EXPECT_THROW(test::await(client.get("/a")), ServerAddressException) << wrong.toStdString();
  }
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ApiClientTest, ACertificateThatIsNotTrustedIsRefusedBeforeAnyRequest) {
  test::UntrustedTlsServer tls;
  baseUrl = tls.baseUrl();
  for (const bool write : {false, true}) {
    SCOPED_TRACE(write ? "a write" : "a read");
    // Caught by hand because the flags on the exception matter, not just its type. With
    // EXPECT_THROW the exception would be gone before they could be read.
    try {
      if (write)
        test::await(client.post("/api/boards", {}));
      else
        test::await(client.get("/api/boards"));
      ADD_FAILURE() << "no failure";
    } catch (const NetworkException& failure) {
      EXPECT_TRUE(failure.untrustedCertificate());
      // The handshake ends before any of the request is sent, so even the write is known not to
      // have reached the server.
      EXPECT_FALSE(failure.mayHaveArrived());
    }
  }
  EXPECT_EQ(tls.requestCount(), 0);
  // A connection refused for another reason is no certificate's fault.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  // An https address on a closed port fails before any certificate is shown, so the flag has to
  // stay off although the scheme is the same.
  baseUrl = QStringLiteral("https://127.0.0.1:%1").arg(closed.serverPort());
  closed.close();
  try {
    test::await(client.get("/api/boards"));
    ADD_FAILURE() << "no failure";
  } catch (const NetworkException& failure) {
    EXPECT_FALSE(failure.untrustedCertificate());
  }
}

TEST_F(ApiClientTest, DecodesTheReplyByItsCharset) {
  struct Case {
    const char* contentType;
    std::string bytes;
    QString text;
  };
  // Sent with status 422, so the text shows up as the body of the ApiException. Text without a
  // charset is read as Latin-1, one character per byte: C3 A9 becomes U+00C3 U+00A9 under
  // text/plain, and also under application/jsonx, which is not a JSON type. An unknown charset
  // falls back to Latin-1 as well, so there E9 gives "é".
  const Case cases[] = {
      {"application/json", "\"caf\xC3\xA9\"", "\"café\""},
      {"Application/JSON", "\"caf\xC3\xA9\"", "\"café\""},
      {"application/json; charset=iso-8859-1", "\"caf\xE9\"", "\"café\""},
      {"text/plain", "caf\xC3\xA9", "caf\u00C3\u00A9"},
      {"text/plain", "caf\xE9", "café"},
      {"text/plain; charset=UTF-8", "caf\xC3\xA9", "café"},
      {"text/html; charset=\"utf-8\"", "caf\xC3\xA9", "café"},
      {"text/plain; charset=windows-1252", "\x80", "€"},
      {"text/plain; charset=no-such-set", "caf\xE9", "café"},
      {"application/problem+json", "\"caf\xC3\xA9\"", "\"café\""},
      {"application/vnd.quorvel.error+JSON ; v=1", "\"caf\xC3\xA9\"", "\"café\""},
      {"text/json", "\"caf\xC3\xA9\"", "\"café\""},
      {"application/jsonx", "caf\xC3\xA9", "caf\u00C3\u00A9"},
      {"application/problem+json; charset=iso-8859-1", "\"caf\xE9\"", "\"café\""},
  };
  for (const Case& c : cases) {
    server.setFallback([&](const auto&) {
      ScriptedReply reply = ScriptedReply::json(422, c.bytes);
      reply.contentType = c.contentType;
      return reply;
    });
    EXPECT_EQ(apiFailure(client.get("/x")).body, c.text) << c.contentType;
  }
  server.setFallback([](const auto&) { return ScriptedReply::json(200, "\"caf\xC3\xA9\""); });
  EXPECT_EQ(test::await(client.get("/x")), nlohmann::json("café"));
  // A success reply is read as the same text, from its bytes when they are UTF-8 already.
  const Case read[] = {
      {"application/json; charset=iso-8859-1", "\"caf\xE9\"", "café"},
      {"application/json; charset=UTF-8", "\xEF\xBB\xBF\"caf\xC3\xA9\"", "café"},
      {"text/plain", "\"caf\xC3\xA9\"", "caf\u00C3\u00A9"},
      {"text/plain; charset=windows-1252", "\"\x80\"", "€"},
      {"application/json", "\"caf\xE9\"", "caf\uFFFD"},
      // The decoder of a named UTF-8 drops an unfinished sequence at the end.
      {"application/json; charset=utf-8", "\"caf\"\xC3", "caf"},
  };
  for (const Case& c : read) {
    server.setFallback([&](const auto&) {
      ScriptedReply reply = ScriptedReply::json(200, c.bytes);
      reply.contentType = c.contentType;
      return reply;
    });
    // The bytes go through the charset first and through the JSON reader after that. Under
    // windows-1252 the byte 80 becomes the euro sign, while E9 in JSON without a charset is not
    // valid UTF-8 and reads as U+FFFD.
    EXPECT_EQ(test::await(client.get("/x")), nlohmann::json(c.text.toStdString())) << c.contentType;
  }
  // The bytes as received when they are UTF-8 by their type, also where they are not; else as UTF-8.
  const struct {
    const char* contentType;
    std::string bytes;
    QByteArray utf8;
  } bytes[] = {
      {"application/json", "\"caf\xE9\"", "\"caf\xE9\""},
      {"application/json; charset=utf-8", "\xEF\xBB\xBF{}", "\xEF\xBB\xBF{}"},
      {"application/json; charset=iso-8859-1", "\"caf\xE9\"", "\"caf\xC3\xA9\""},
      {"text/plain", "caf\xC3\xA9", "caf\xC3\x83\xC2\xA9"},
      {"application/json; charset=utf-8", "\"caf\"\xC3", "\"caf\""},
      {"application/json; charset=utf-8", "\"caf\xC3\xA9\"", "\"caf\xC3\xA9\""},
  };
  // The rows follow replyUtf8. JSON without a charset comes back untouched, even with the stray
  // E9. Valid bytes named utf-8 come back untouched too, byte-order mark included, but a lone C3
  // at the end makes them invalid; they are then decoded and encoded again, which drops that byte.
  for (const auto& c : bytes) {
    server.setFallback([&](const auto&) {
      ScriptedReply reply = ScriptedReply::json(200, c.bytes);
      reply.contentType = c.contentType;
      return reply;
    });
    EXPECT_EQ(test::await(client.getBytes("/x")), c.utf8) << c.contentType;
  }
}

TEST_F(ApiClientTest, RenewsOnceAfter401AndSendsAgainWithTheNewToken) {
  token.reset();  // just after start: no access token yet
  // Replies set twice for one method and path are given in the order they were added: the first
  // request gets the 401, the one after the renewal gets the 200.
  server.on("GET", "/a", ScriptedReply::json(401, "first"));
  server.on("GET", "/a", ScriptedReply::json(200, R"({"id":1})"));
  EXPECT_EQ(test::await(client.get("/a")), nlohmann::json::parse(R"({"id":1})"));
  EXPECT_EQ(renewals, 1);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0].hasHeader("Authorization"));
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer t-2");
}

TEST_F(ApiClientTest, SendsAgainOnlyOnce) {
  server.on("PATCH", "/a", ScriptedReply::json(401, "first"));
  server.on("PATCH", "/a", ScriptedReply::json(401, "second"));
  const ApiException failure = apiFailure(client.patch("/a", {{"x", 1}}));
  EXPECT_EQ(failure.statusCode, 401);
  EXPECT_EQ(failure.body, "second");
  // The second 401 is final. Were it renewed as well, a server that keeps refusing would keep the
  // call going round; the caller gets the second answer, not the first.
  EXPECT_EQ(renewals, 1);
  EXPECT_EQ(server.requestCount(), 2u);
  EXPECT_EQ(server.requests()[1].body, R"({"x":1})");
}

TEST_F(ApiClientTest, ARenewalThatFailsEndsTheCall) {
  server.on("GET", "/a", ScriptedReply::json(401, "first"));
  // A renewal that answers false leaves nothing to retry with, so the caller sees the original 401
  // after a single request.
  renew = []() -> QCoro::Task<bool> { co_return false; };
  EXPECT_EQ(apiFailure(client.get("/a")).body, "first");
  EXPECT_EQ(server.requestCount(), 1u);

  server.on("DELETE", "/a", ScriptedReply::json(401, "first"));
  renew = []() -> QCoro::Task<bool> {
    throw std::runtime_error("store broke");
    // The co_return is never reached, but it makes the lambda a coroutine. That way the exception
    // is stored in the task and raised where the task is awaited, instead of at the call itself.
    co_return true;
  };
  EXPECT_THROW(test::await(client.del("/a")), std::runtime_error);
  // The write has to be counted down on this way out too, where the call ends in an exception from
  // the renewal and not in a reply.
  EXPECT_EQ(client.pendingWrites(), 0);
}

TEST_F(ApiClientTest, A401FromAnEndedSessionRenewsNothingAndIsNotSentAgain) {
  auto gate = std::make_shared<test::ReplyGate>();
  server.on("GET", "/a", held(401, "old session", gate));
  auto call = client.get("/a");
  // The session may change only once the request has reached the server, so that the call was made
  // under session 1 and its 401 is handled under session 0.
  waitUntil([&] { return gate->reached(); });
  session = 0;  // signed out meanwhile
  gate->release();
  EXPECT_EQ(apiFailure(std::move(call)).body, "old session");

  session = 2;
  // No event loop runs between this call and the next assignment, so the client has noted session
  // 2 but can't have handled the reply yet. A session that is merely different counts as ended,
  // also when somebody is signed in.
  auto again = client.get("/a");
  session = 3;  // signed out and in again meanwhile
  EXPECT_EQ(apiFailure(std::move(again)).statusCode, 401);
  EXPECT_EQ(renewals, 0);

  // A renewal that ends after the session changed is not followed by a retry.
  renew = [this]() -> QCoro::Task<bool> {
    // The session moves on inside the renewal itself, so the client has to compare it again
    // afterwards. A retry here would send the earlier user's request with the next user's token.
    session = 4;
    token = QString("next-user");
    co_return true;
  };
  EXPECT_EQ(apiFailure(client.get("/a")).body, "old session");
  EXPECT_EQ(renewals, 1);
  // Three calls, one request each: none of them was sent a second time.
  EXPECT_EQ(server.requestCount(), 3u);
  for (const auto& request : server.requests()) EXPECT_NE(request.header("Authorization"), "Bearer next-user");
}

TEST_F(ApiClientTest, CountsWritesAndAllCallsFromCallToOutcome) {
  auto gate = std::make_shared<test::ReplyGate>();
  server.on("GET", "/read", held(200, "", gate));
  server.on("PATCH", "/fails", held(500, "no", gate));
  server.on("POST", "/ok", held(201, "{}", gate));

  auto read = client.get("/read");
  // Reads count only among all calls; writes count in both, which gives 2 writes and 3 calls once
  // everything has started.
  EXPECT_EQ(client.pendingWrites(), 0);
  EXPECT_EQ(client.pendingCalls(), 1);
  auto failing = client.patch("/fails", {});
  EXPECT_EQ(client.pendingWrites(), 1);  // counted at the call, before anything is sent
  auto posting = client.post("/ok", {});
  EXPECT_EQ(client.pendingWrites(), 2);
  EXPECT_EQ(client.pendingCalls(), 3);
  // The three replies share one gate, so it's opened only when each request has arrived. Before
  // that, the counts above can't be lowered by a quick answer.
  waitUntil([&] { return server.requestCount() == 3; });
  gate->release();
  EXPECT_EQ(apiFailure(std::move(failing)).statusCode, 500);
  // The replies may be handled in either order, so the POST can be done already or still be
  // pending: both 0 and 1 are right here.
  EXPECT_LE(client.pendingWrites(), 1);
  test::await(std::move(posting));
  EXPECT_EQ(client.pendingWrites(), 0);
  test::await(std::move(read));
  EXPECT_EQ(client.pendingCalls(), 0);
}

TEST_F(ApiClientTest, AWriteStaysCountedWhileItWaitsForTheRenewalAndItsRetry) {
  // Lets the test decide when the renewal ends: renew waits on this result until setValue settles
  // it.
  SharedResult<bool> renewal;
  renew = [&]() -> QCoro::Task<bool> {
    const bool renewed = co_await renewal;
    token = QString("t-2");
    co_return renewed;
  };
  auto gate = std::make_shared<test::ReplyGate>();
  server.on("PUT", "/a", ScriptedReply::json(401, ""));
  server.on("PUT", "/a", held(204, "", gate));
  auto call = client.put("/a");
  waitUntil([&] { return renewals == 1; });
  EXPECT_EQ(client.pendingWrites(), 1);
  // setValue resumes the waiting renewal before it returns, so the new token is set by then. The
  // retry is answered by the second PUT reply, which the gate holds, and the write is still
  // counted.
  renewal.setValue(true);
  waitUntil([&] { return gate->reached(); });
  EXPECT_EQ(client.pendingWrites(), 1);
  gate->release();
  EXPECT_EQ(test::await(std::move(call)), std::nullopt);
  EXPECT_EQ(client.pendingWrites(), 0);
}

// A list of `count` small objects: about 50 bytes each, so a few thousand arrive in many pieces.
std::string manyCards(int count) {
  // manyCards(2) gives two objects, c0 and c1, with one comma between them; a count of zero gives
  // "[]".
  std::string text = "[";
  for (int i = 0; i < count; ++i)
    text += std::string(i ? "," : "") + R"({"id":"c)" + std::to_string(i) + R"(","title":"Kaart )" + std::to_string(i) +
            R"("})";
  return text + "]";
}

TEST_F(ApiClientTest, ABodyThatArrivesInManyPiecesIsReadWhole) {
  const std::string text = manyCards(20000);
  ScriptedReply announced = ScriptedReply::json(200, text);
  ScriptedReply chunked = ScriptedReply::json(200, text);
  chunked.chunk = 4096;
  ScriptedReply oddPieces = ScriptedReply::json(200, manyCards(100));  // byte by byte: kept short
  oddPieces.chunk = 1;
  const struct {
    const char* name;
    ScriptedReply reply;
  } cases[] = {{"announced", announced}, {"chunked", chunked}, {"bytewise", oddPieces}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A path of its own: a route's earlier replies go first.
    const std::string path = std::string("/api/") + c.name;
    // Parsed from the whole text in one go, so a piece that was lost, doubled or put in the wrong
    // order while it arrived makes the two differ or the reading fail.
    const nlohmann::json expected = nlohmann::json::parse(c.reply.body);
    server.on("GET", path, c.reply);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both lists, up to 20000 objects
    // each, when they differ.
    EXPECT_TRUE(test::await(client.get(QString::fromStdString(path))) == expected);
    // A write's answer comes in the same way.
    server.on("POST", path, c.reply);
    EXPECT_TRUE(test::await(client.post(QString::fromStdString(path), {{"title", "x"}})) == expected);
  }
}

TEST_F(ApiClientTest, ABodyCutShortAfterSomeOfItArrivedFailsAsANetworkFailure) {
  // Part of a large body is in before the connection closes; that part, whole JSON in itself, is
  // never taken for the answer.
  for (const int cards : {1, 6000}) {
    SCOPED_TRACE(cards);
    ScriptedReply cut = ScriptedReply::resetAfterHeaders(200);
    cut.body = manyCards(cards);
    const std::string path = "/api/cut" + std::to_string(cards);
    server.on("GET", path, cut);
    EXPECT_THROW(test::await(client.get(QString::fromStdString(path))), NetworkException);
    server.on("POST", path, cut);
    EXPECT_THROW(test::await(client.post(QString::fromStdString(path), {{"title", "x"}})), NetworkException);
  }
  EXPECT_EQ(client.pendingWrites(), 0);
}

// The body equals what "/new" answers in the test below, so there the content alone doesn't show
// that the redirect was followed; the number of requests does.
ScriptedReply redirect(int status, const std::string& target) {
  ScriptedReply reply = ScriptedReply::json(status, R"({"moved":true})");
  reply.headers = {{"Location", target}};
  return reply;
}

TEST_F(ApiClientTest, FollowsRedirectsOfReadsOnlyWithinTheServersOrigin) {
  TestServer elsewhere;
  server.on("GET", "/old", redirect(302, "/new"));
  server.on("GET", "/new", ScriptedReply::json(200, R"({"moved":true})"));
  EXPECT_EQ(test::await(client.get("/old")), nlohmann::json::parse(R"({"moved":true})"));
  ASSERT_EQ(server.requestCount(), 2u);
  // The token goes along on a redirect that stays on the same origin.
  EXPECT_EQ(server.requests()[1].header("Authorization"), "Bearer t-1");

  // The first target differs in its port. The second is this very server under the name localhost,
  // which counts as another origin because the host is compared by its text and not by the machine
  // it leads to.
  for (const std::string& target :
       {elsewhere.baseUrl().toStdString() + "/steal", "http://localhost:" + std::to_string(server.port()) + "/new"}) {
    server.on("GET", "/away", redirect(307, target));
    EXPECT_THROW(test::await(client.get("/away")), NetworkException) << target;
  }
  EXPECT_EQ(elsewhere.requestCount(), 0u);
  // Two requests from the redirect that was followed, and one for each of the two refused ones.
  EXPECT_EQ(server.requestCount(), 4u);  // the other host name was not visited either
}

TEST_F(ApiClientTest, AWriteAnsweredWithARedirectFailsWithItsStatus) {
  // Followed, the write would become a GET of the new address and its answer taken as the outcome.
  server.on("GET", "/new", ScriptedReply::json(200, R"({"id":"c1"})"));
  // Functions rather than tasks, since a task stands for one call that has begun; each entry
  // starts a new write for each of the five statuses.
  const std::function<QCoro::Task<ApiClient::Json>()> writes[] = {
      [&] {
        return client.post("/old", {{"title", "x"}});
      },
      [&] {
        return client.patch("/old", {{"title", "x"}});
      },
      [&] { return client.put("/old"); },
      [&] { return client.del("/old", ApiClient::ReplyUse::ignore); },
  };
  for (const int status : {301, 302, 303, 307, 308}) {
    server.setFallback([&](const auto&) { return redirect(status, "/new"); });
    for (const auto& write : writes) {
      // Cleared before each write, so the count of one below stands for this write alone and a
      // followed redirect would make it two.
      server.clearRequests();
      const ApiException failure = apiFailure(write());
      EXPECT_EQ(failure.statusCode, status);
      EXPECT_EQ(failure.body, R"({"moved":true})");
      ASSERT_EQ(server.requestCount(), 1u) << status;
      EXPECT_NE(server.requests()[0].method, "GET");
    }
  }
  EXPECT_EQ(client.pendingWrites(), 0);
  EXPECT_EQ(renewals, 0);
}

TEST(ApiClientSilence, ACallWhoseConnectionStaysSilentFailsAsANetworkFailure) {
  // Accepts the connection and never answers.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  const QString address = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
  // The fifth argument, 300 ms, bounds how long a connection may stay silent. It's far below the
  // limit of a minute on the whole reply, so the silence is what ends these calls.
  ApiClient client([&] { return address; }, [] { return std::optional<QString>(); },
                   []() -> QCoro::Task<bool> { co_return false; }, [] { return quint64(1); },
                   std::chrono::milliseconds(300));
  auto write = client.patch("/api/cards/c1", {{"title", "x"}});
  EXPECT_EQ(client.pendingWrites(), 1);
  EXPECT_THROW(test::await(std::move(write)), NetworkException);
  EXPECT_EQ(client.pendingWrites(), 0);
  EXPECT_THROW(test::await(client.get("/api/boards")), NetworkException);
}

// The address is copied into the callback, so the client holds no reference to the server. Its
// renewal answers false, which means that a 401 would never lead to a second request.
ApiClient clientOf(const test::ClosingServer& server) {
  return ApiClient([address = server.baseUrl()] { return address; }, [] { return std::optional<QString>("t"); },
                   []() -> QCoro::Task<bool> { co_return false; });
}

TEST(ApiClientConnections, AWriteSentJustAsTheServerClosesAnIdleConnectionArrivesOnce) {
  test::ClosingServer server(test::ClosingServer::Closes::idleAsTheNextRequestArrives);
  ApiClient client = clientOf(server);
  EXPECT_TRUE(test::await(client.get("/a")).has_value());  // leaves its connection idle
  EXPECT_TRUE(test::await(client.post("/b", {{"title", "x"}})).has_value());
  EXPECT_TRUE(test::await(client.patch("/c", {{"title", "y"}})).has_value());
  EXPECT_TRUE(test::await(client.del("/d")).has_value());
  // A read goes out again on a new connection.
  EXPECT_TRUE(test::await(client.get("/e")).has_value());
  // The log has one entry per call in the order of the calls. A write that was sent twice and read
  // twice would appear twice.
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"GET /a", "POST /b", "PATCH /c", "DELETE /d", "GET /e"}));
}

TEST(ApiClientConnections, AWriteTheServerMayHaveAppliedIsNeverSentAgain) {
  // The server reads the write and closes the connection without an answer.
  test::ClosingServer server(test::ClosingServer::Closes::afterReadingAWrite);
  ApiClient client = clientOf(server);
  // After such a close the client can't know whether the write took effect, so it reports a
  // failure instead of risking a second session, card or deletion.
  EXPECT_THROW(test::await(client.post("/b", {{"title", "x"}})), NetworkException);
  EXPECT_THROW(test::await(client.patch("/c", {{"title", "y"}})), NetworkException);
  // Also without a body.
  EXPECT_THROW(test::await(client.del("/d")), NetworkException);
  EXPECT_THROW(test::await(client.put("/e")), NetworkException);
  EXPECT_EQ(client.pendingWrites(), 0);
  EXPECT_TRUE(test::await(client.get("/a")).has_value());
  // Each failed write was read exactly once, and the read that follows is answered as usual.
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"POST /b", "PATCH /c", "DELETE /d", "PUT /e", "GET /a"}));
}

TEST(CalendarErrorCode, ReadsTheTextUnderErrorOfAnApiFailure) {
  // Wraps the text as the body of a 409, the form in which calendarErrorCode receives a failed
  // call.
  auto of = [](const QString& body) { return calendarErrorCode(std::make_exception_ptr(ApiException(409, body))); };
  EXPECT_EQ(of(R"({"error":"calendar_unreachable","x":1})"), "calendar_unreachable");
  // The last row has a usable text under "error", but 1e400 makes the whole body unreadable, so
  // nothing is taken from it.
  for (const char* none : {R"(["error"])", R"({"message":"x"})", R"({"error":7})", R"({"error":null})", "plain text",
                           "", R"({"error":"x","n":1e400})"})
    EXPECT_EQ(of(none), std::nullopt) << none;
  // The same JSON as the message of another exception gives none: only the body of an ApiException
  // is looked at.
  EXPECT_EQ(calendarErrorCode(std::make_exception_ptr(std::runtime_error(R"({"error":"x"})"))), std::nullopt);
  EXPECT_EQ(calendarErrorCode(nullptr), std::nullopt);
  // A value nested too deep is left out; the rest still reads.
  EXPECT_EQ(of(QString::fromStdString(R"({"error":"x","n":)" + nested(150000) + "}")), "x");
  // Here the value under "error" is itself the one left out, so no text remains to be read as a
  // code.
  EXPECT_EQ(of(QString::fromStdString(R"({"error":)" + nested(150000) + "}")), std::nullopt);
}

}  // namespace
}  // namespace quorvel
