/*
 * Drives a TestServer with real network clients and checks both ends of an exchange: the answer
 * the client gets and the request the server recorded. A test scripts replies with on() for a
 * method and path, sends to baseUrl() through the send() coroutine or a socket, and then reads the
 * records. Paths without a script are answered with 404. Two tests attach a ReplyGate to a reply
 * to keep a client waiting at a known point.
 */
#include "tests/support/test_server.h"
#include "tests/support/await.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <thread>

namespace quorvel::test {
namespace {

struct Answer {
  int status = 0;
  QByteArray body;
};

// The strings, URL and body are taken by value because the coroutine frame must keep them while it
// is suspended; callers pass temporaries. The network manager is only referenced, so it has to
// outlive the task.
QCoro::Task<Answer> send(QNetworkAccessManager& network, QString method, QUrl url, QByteArray body) {
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  request.setRawHeader("Authorization", "Bearer abc");
  std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, method.toLatin1(), body));
  co_await reply.get();
  // Without an HTTP response the attribute is an invalid variant and toInt() gives 0, the same as
  // the default status.
  co_return Answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

TEST(TestServer, RecordsTheRequestAndAnswersFromTheScript) {
  TestServer server;
  server.on("PATCH", "/api/cards/c%2F1", ScriptedReply::json(201, R"({"id":"c/1"})"));
  QNetworkAccessManager network;
  const QUrl url(server.baseUrl() + "/api/cards/c%2F1?from=2026-01-01T00%3A00%3A00.000Z&to=x");
  const Answer answer = await(send(network, "PATCH", url, R"({"position":1.5,"listId":"l"})"));

  EXPECT_EQ(answer.status, 201);
  EXPECT_EQ(answer.body, R"({"id":"c/1"})");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "PATCH");
  // The path stays percent-encoded: decoding c%2F1 to c/1 would turn one segment into two.
  EXPECT_EQ(requests[0].path, "/api/cards/c%2F1");
  EXPECT_EQ(requests[0].query, "from=2026-01-01T00%3A00%3A00.000Z&to=x");
  EXPECT_EQ(requests[0].header("authorization"), "Bearer abc");
  EXPECT_EQ(requests[0].body, R"({"position":1.5,"listId":"l"})");
}

TEST(TestServer, WaitsForTheRequestOfASlowClient) {
  TestServer server;
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, quint16(server.port()));
  ASSERT_TRUE(client.waitForConnected());
  // A busy client sends its request a while after connecting; however long, it is answered.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  client.write("GET /a HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  // These waits block the thread without running its event loop, so the server has to answer
  // without it. The loop ends at the blank line after the headers, or when a wait times out or the
  // connection closes.
  QByteArray answer;
  while (!answer.contains("\r\n\r\n") && client.waitForReadyRead()) answer += client.readAll();
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 404")) << answer.toStdString();
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST(TestServer, RepeatsTheLastReplyAndAnswers404WhenUnscripted) {
  TestServer server;
  // Replies for one method and path queue up: request one gets "first", request two gets "then",
  // and request three gets "then" again.
  server.on("GET", "/a", ScriptedReply::json(500, "first"));
  server.on("GET", "/a", ScriptedReply::json(200, "then"));
  QNetworkAccessManager network;
  const QUrl a(server.baseUrl() + "/a");
  EXPECT_EQ(await(send(network, "GET", a, {})).body, "first");
  EXPECT_EQ(await(send(network, "GET", a, {})).body, "then");
  EXPECT_EQ(await(send(network, "GET", a, {})).body, "then");
  EXPECT_EQ(await(send(network, "GET", QUrl(server.baseUrl() + "/b"), {})).status, 404);
}

TEST(TestServer, HoldsAReplyUntilReleased) {
  TestServer server;
  auto gate = std::make_shared<ReplyGate>();
  ScriptedReply held = ScriptedReply::json(200, "late");
  held.gate = gate;
  server.on("GET", "/slow", held);
  QNetworkAccessManager network;
  bool done = false;
  auto task = [&]() -> QCoro::Task<void> {
    co_await send(network, "GET", QUrl(server.baseUrl() + "/slow"), {});
    done = true;
  };
  // A QCoro task starts running when called, so the request is under way here. The lambda stays in
  // a named variable because the coroutine uses its captures after resuming.
  auto running = task();
  QTimer poll;
  // The timer runs while await() waits below, and it releases the gate only once the server has
  // reached it.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (gate->reached()) gate->release();
  });
  EXPECT_FALSE(done);
  poll.start(1);
  await(std::move(running));
  EXPECT_TRUE(done);
}

TEST(TestServer, StopsAtOnceWithAHeldReply) {
  auto server = std::make_unique<TestServer>();
  ScriptedReply held = ScriptedReply::json(200, "never");
  held.gate = std::make_shared<ReplyGate>();
  server->on("GET", "/slow", held);
  QNetworkAccessManager network;
  // The client needs the event loop to send, so the loop below pumps it until the server holds the
  // reply. Only then does destroying the server test a stop with a request still open.
  std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(server->baseUrl() + "/slow"))));
  while (!held.gate->reached()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  server.reset();  // must not hang
  SUCCEED();
}

}  // namespace
}  // namespace quorvel::test
