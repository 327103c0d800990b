#pragma once

// A state scope whose repository talks to the test server, with helpers to hold replies back,
// keep writes in flight and wait for holders to settle.

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/models/api_exception.h"
#include "app/state/repository_provider.h"
#include "platform/provider_container.h"
#include "tests/auth/failures.h"
#include "tests/support/await.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/test_server.h"
#include "tests/support/wait_until.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace quorvel::test {

// Reply objects that the records read.
inline constexpr const char* calendarOne = R"({"id":"cal1","name":"Werk","host":"agenda.example","enabled":true})";
inline constexpr const char* calendarTwo = R"({"id":"cal2","name":"Sport","host":"club.example","enabled":true})";

inline std::string upcomingJson(const std::string& id, const std::string& title) {
  return R"({"id":")" + id + R"(","list_id":"l1","title":")" + title +
         R"(","position":1.5,"completed":false,"list_name":"Te doen","board_id":"b1","board_name":"Werk",)"
         R"("board_color":"#aabbcc","role":"editor"})";
}

inline std::string listOf(std::initializer_list<std::string> elements) {
  std::string text = "[";
  for (const std::string& element : elements) text += (text.size() > 1 ? "," : "") + element;
  return text + "]";
}

inline ScriptedReply ok(std::string body) { return ScriptedReply::json(200, std::move(body)); }

inline ScriptedReply held(std::string body, const std::shared_ptr<ReplyGate>& gate, int status = 200) {
  ScriptedReply reply = ScriptedReply::json(status, std::move(body));
  reply.gate = gate;
  return reply;
}

class HoldersTest : public ::testing::Test {
protected:
  HoldersTest() {
    server.setFallback([this](const RecordedRequest& request) {
      std::lock_guard lock(_mutex);
      const auto found = _answers.find({request.method, request.path});
      return found == _answers.end() ? ScriptedReply::json(404, R"({"error":"not scripted"})") : found->second;
    });
    container.overrideWith(apiClientProvider, [this](Ref&) {
      return std::make_shared<ApiClient>([this] { return server.baseUrl(); },
                                         [] { return std::optional<QString>(QStringLiteral("tok")); },
                                         []() -> QCoro::Task<bool> { co_return false; });
    });
  }

  ~HoldersTest() override {
    for (const auto& gate : _gates) gate->release();
    // Before the scripted answers go: a request still in flight reads them.
    server.stop();
  }

  // From now on, every request of that method and path gets this reply.
  void answer(const std::string& method, const std::string& path, ScriptedReply reply) {
    std::lock_guard lock(_mutex);
    _answers[{method, path}] = std::move(reply);
  }
  // A gate that is opened at the latest when the test ends.
  std::shared_ptr<ReplyGate> gate() {
    _gates.push_back(std::make_shared<ReplyGate>());
    return _gates.back();
  }

  std::shared_ptr<QuorvelRepository> repository() { return container.read(repositoryProvider); }
  int pendingWrites() { return container.read(apiClientProvider)->pendingWrites(); }

  // A card deletion that the server holds until `gate` opens: a write in flight.
  QCoro::Task<void> writeHeldBy(const std::shared_ptr<ReplyGate>& gate) {
    answer("DELETE", "/api/cards/c-held", held("", gate, 204));
    QCoro::Task<void> write = repository()->deleteCard(QStringLiteral("c-held"));
    waitUntil([&] { return gate->reached(); });
    return write;
  }

  // The holder's next settled value.
  template <typename N>
  typename N::Data settled(const ProviderHandle<N>& handle) {
    return await(container.future(handle));
  }

  // Lets deferred work of the container run: rebuilds and the dropping of unobserved holders.
  static void turn() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  std::size_t requestsTo(const std::string& path) const {
    std::size_t n = 0;
    for (const auto& request : server.requests()) n += request.path == path;
    return n;
  }
  std::vector<RecordedRequest> requestsOf(const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const auto& request : server.requests()) {
      if (request.path == path) found.push_back(request);
    }
    return found;
  }

  TestServer server;
  ProviderContainer container;

private:
  std::mutex _mutex;
  std::map<std::pair<std::string, std::string>, ScriptedReply> _answers;
  std::vector<std::shared_ptr<ReplyGate>> _gates;
};

}  // namespace quorvel::test
