#include "app/data/api_client.h"
#include "platform/network_exception.h"
#include "tests/support/await.h"
#include "tests/support/manual_timers.h"
#include "tests/support/test_server.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::ScriptedReply;
using test::TestServer;

TEST(ApiClientLimits, AreAMinuteAndSixtyFourMebibytes) {
  EXPECT_EQ(kDataReplyLimit, 60s);
  EXPECT_EQ(kDataReplyMaxBytes, 64 * 1024 * 1024);
}

// A client whose whole-reply deadline runs on timers the test moves.
class ApiClientLimitsTest : public ::testing::Test {
protected:
  TestServer server;
  test::ManualTimers timers;
  ApiClient client{[address = server.baseUrl()] { return address; },
                   [] { return std::optional<QString>("t"); },
                   []() -> QCoro::Task<bool> { co_return false; },
                   [] { return quint64(1); },
                   30s,
                   60s,
                   1000,
                   &timers};
};

TEST_F(ApiClientLimitsTest, AReplyThatNeverEndsFailsAtTheDeadlineOfTheWholeCall) {
  // Never silent, never complete (a type the server does not compress, so each byte goes out).
  ScriptedReply trickle = ScriptedReply::json(200, "[1]");
  trickle.contentType = "application/octet-stream";
  trickle.drip = 20ms;
  server.on("GET", "/api/boards", trickle);
  server.on("PATCH", "/api/cards/c1", trickle);
  auto read = client.get("/api/boards");
  auto write = client.patch("/api/cards/c1", {{"title", "x"}});
  test::waitUntil([&] { return server.requestCount() == 2; });
  timers.advance(59s);
  QCoreApplication::processEvents();
  EXPECT_EQ(client.pendingWrites(), 1);
  timers.advance(1s);
  test::waitUntil([&] { return client.pendingWrites() == 0; });
  EXPECT_THROW(test::await(std::move(read)), NetworkException);
  EXPECT_THROW(test::await(std::move(write)), NetworkException);
  EXPECT_EQ(client.pendingWrites(), 0);
  EXPECT_EQ(timers.running(), 0);
}

TEST_F(ApiClientLimitsTest, AReplyBeyondTheCapFailsAsANetworkFailure) {
  // "[", blanks and "]": a list of nothing, exactly `size` bytes long.
  auto listOf = [](std::size_t size) { return "[" + std::string(size - 2, ' ') + "]"; };
  server.on("GET", "/api/boards", ScriptedReply::json(200, listOf(1000)));
  EXPECT_EQ(test::await(client.get("/api/boards")), nlohmann::json::array());
  server.on("GET", "/api/inbox", ScriptedReply::json(200, listOf(1001)));
  EXPECT_THROW(test::await(client.get("/api/inbox")), NetworkException);
  // Also when the server does not say how long it is (a type the server does not compress as it goes).
  ScriptedReply unannounced = ScriptedReply::json(200, listOf(5000));
  unannounced.contentType = "application/octet-stream";
  unannounced.drip = 1ms;
  server.on("GET", "/api/templates", unannounced);
  EXPECT_THROW(test::await(client.get("/api/templates")), NetworkException);
  EXPECT_EQ(client.pendingWrites(), 0);
}

TEST_F(ApiClientLimitsTest, AReplyCutOffAfterItsHeadersFailsAsANetworkFailureEveryTime) {
  // However the close and the headers arrive together, never a success with an empty body.
  server.on("POST", "/api/cards/c1/sessions", ScriptedReply::resetAfterHeaders(201));
  server.on("GET", "/api/boards", ScriptedReply::resetAfterHeaders(200));
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(test::await(client.post("/api/cards/c1/sessions", {{"seconds", 30}})), NetworkException);
    EXPECT_THROW(test::await(client.get("/api/boards")), NetworkException);
  }
  EXPECT_EQ(client.pendingWrites(), 0);
}

}  // namespace
}  // namespace quorvel
