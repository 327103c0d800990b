#pragma once

// The ways a write fails that a screen must come through with nothing typed lost: a server error,
// a refusal, a record that is gone, a connection that closes after the headers, and a reply that
// never comes (the client gives up at its reply limit, moved on by the test's timers).

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/widgets/text/failure_text.h"
#include "tests/support/test_server.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quorvel::test {

struct RequestFault {
  std::string name;
  int status = 0;  // 0: the reply stalls
  bool reset = false;

  // True when the client never gets a whole answer, so a generic failure says there is no connection.
  bool unanswered() const { return status == 0 || reset; }
};

inline void PrintTo(const RequestFault& fault, std::ostream* out) { *out << fault.name; }

inline std::vector<RequestFault> requestFaults() {
  return {{"server_error", 500}, {"forbidden", 403}, {"gone", 404}, {"reset", 200, true}, {"stall", 0}};
}

// What a failure that shows the generic text says after `fault`.
inline QString genericFailureText(const RequestFault& fault) {
  return fault.unanswered() ? kNoConnection : QStringLiteral("Dat is niet gelukt.");
}

inline std::string requestFaultName(const ::testing::TestParamInfo<RequestFault>& info) { return info.param.name; }

// A screen fixture whose api client gives up on a reply at the reply limit of the fixture's timers.
template <typename Fixture>
class WithRequestFaults : public Fixture {
protected:
  WithRequestFaults() {
    this->container.overrideWith(apiClientProvider, [this](Ref&) {
      auto api = std::make_shared<ApiClient>(
          [this] { return this->server.baseUrl(); }, [] { return std::optional<QString>(QStringLiteral("tok")); },
          []() -> QCoro::Task<bool> { co_return false; }, [] { return quint64(1); }, std::chrono::seconds(30),
          kDataReplyLimit, kDataReplyMaxBytes, &this->timers);
      this->watchCalls(api);
      return api;
    });
  }

  // The next request under `key` ("POST /api/...") fails so.
  void failNext(const std::string& key, const RequestFault& fault) {
    _heldBefore = this->server.heldRequests();
    if (fault.reset) {
      this->queue(key, ScriptedReply::resetAfterHeaders(fault.status));
    } else if (fault.status != 0) {
      this->queue(key, ScriptedReply::json(fault.status, R"({"message":"nee"})"));
    } else {
      _stalled = this->queueHeld(key, ScriptedReply::json(200, "{}"));
      this->keepGate(_stalled);
    }
  }

  // Waits until the failing request has had its outcome and what follows it has run.
  void outlast(const RequestFault& fault) {
    if (fault.status == 0) {
      waitUntil([&] { return this->server.heldRequests() > _heldBefore; });
      this->timers.advance(kDataReplyLimit);
      // The client gave up on it; let the server go too, or the held request would stand for
      // whatever call the screen makes next.
      _stalled->release();
      waitUntil([&] { return this->server.heldRequests() == _heldBefore; });
    }
    this->waitForIdle();
  }

private:
  int _heldBefore = 0;
  std::shared_ptr<ReplyGate> _stalled;
};

}  // namespace quorvel::test
