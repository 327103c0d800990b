#pragma once

// A real HTTP server on 127.0.0.1 in a thread of the test process. It records every
// request and answers from the test's script.

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace quorvel::test {

struct RecordedRequest {
  std::string method;
  std::string path;   // raw, as sent
  std::string query;  // raw, without "?"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // raw bytes

  // The first header of that name (case-insensitive), or "" when absent.
  std::string header(const std::string& name) const;
  bool hasHeader(const std::string& name) const;
};

// Holds a reply back until the test releases it.
class ReplyGate {
public:
  void release();
  void wait();
  // Waits counted in `held`, which the release itself counts down: a request let go is no longer
  // held even before its thread wakes, so nobody takes it for one still waiting.
  void wait(std::atomic<int>& held);
  // True once the server is waiting at this gate.
  bool reached() const;

private:
  mutable std::mutex _mutex;
  std::condition_variable _changed;
  bool _released = false;
  bool _reached = false;
  std::atomic<int>* _held = nullptr;
  int _waiting = 0;
};

struct ScriptedReply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  std::shared_ptr<ReplyGate> gate;  // when set, the reply waits for it
  // When set, the body goes out one byte per interval and is followed by blanks until the client
  // leaves or the server stops: a reply that never ends, though it never falls silent.
  std::chrono::milliseconds drip{0};
  // When set, the body goes out at once in pieces of this size, chunked, with no Content-Length.
  std::size_t chunk = 0;
  // When set, the status and headers go out, announcing a body longer than `body`, and then the
  // connection closes after `body`: a connection reset in the middle of the answer.
  bool reset = false;

  static ScriptedReply json(int status, std::string body) {
    ScriptedReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
  }
  // Headers, then the connection closes: the client gets no complete answer.
  static ScriptedReply resetAfterHeaders(int status = 200) {
    ScriptedReply r;
    r.status = status;
    r.reset = true;
    return r;
  }
};

class TestServer {
public:
  using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

  TestServer();
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const { return _port; }
  QString baseUrl() const;  // "http://127.0.0.1:<port>"

  // Replies to method and path (without query) in the order given; the last one repeats.
  void on(const std::string& method, const std::string& path, ScriptedReply reply);
  // Answers whatever no route answers; by default 404.
  void setFallback(Handler handler);

  std::vector<RecordedRequest> requests() const;
  std::size_t requestCount() const;
  void clearRequests();

  // Requests that arrived and whose handler has not returned, and those of them held at a gate.
  int openRequests() const { return _open; }
  int heldRequests() const { return _held; }

  // Releases every held reply and stops without waiting on idle connections.
  void stop();

private:
  ScriptedReply answer(const RecordedRequest& request);

  std::unique_ptr<httplib::Server> _server;
  std::thread _thread;
  int _port = 0;
  mutable std::mutex _mutex;
  std::vector<RecordedRequest> _requests;
  std::map<std::pair<std::string, std::string>, std::deque<ScriptedReply>> _routes;
  Handler _fallback;
  std::vector<std::shared_ptr<ReplyGate>> _gates;
  std::atomic<bool> _stopping{false};
  std::atomic<int> _open{0};
  std::atomic<int> _held{0};
};

}  // namespace quorvel::test
