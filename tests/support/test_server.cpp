/*
 * Runs an HTTP server on its own thread, whose one handler serves every method it registers. The
 * handler records the request, finds its reply by method and path or through the fallback, waits
 * at the reply's gate if it has one, and then sends the reply whole, cut off, dripping or in
 * pieces. Handlers run on the server's threads, so scripts and records are kept under a mutex and
 * the open and held counts are atomic. Stopping must open the gates before it joins, or a held
 * handler would keep the thread from ending.
 */
#include "tests/support/test_server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace quorvel::test {

namespace {

bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Counts a request down when its handler returns, however it returns.
class OpenRequest {
public:
  explicit OpenRequest(std::atomic<int>& count) : _count(count) {}
  ~OpenRequest() { --_count; }
  OpenRequest(const OpenRequest&) = delete;
  OpenRequest& operator=(const OpenRequest&) = delete;

private:
  std::atomic<int>& _count;
};

}  // namespace

// Header names match in any case. The first match wins, and a missing header gives an empty
// string, which hasHeader() tells apart from an empty value.
std::string RecordedRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (sameName(key, name)) return value;
  return {};
}

bool RecordedRequest::hasHeader(const std::string& name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return sameName(h.first, name); });
}

// Opens the gate for good. The releaser takes the waiters off the held count itself, so the count
// is right when this returns, before they have woken: with two waiting it drops by two. A second
// release subtracts nothing.
void ReplyGate::release() {
  std::lock_guard lock(_mutex);
  _released = true;
  if (_held) *_held -= _waiting;
  _waiting = 0;
  _changed.notify_all();
}

void ReplyGate::wait() {
  std::unique_lock lock(_mutex);
  _reached = true;
  _changed.wait(lock, [this] { return _released; });
}

void ReplyGate::wait(std::atomic<int>& held) {
  std::unique_lock lock(_mutex);
  _reached = true;
  // A request that comes after the release passes at once and is never counted as held.
  if (_released) return;
  // The gate remembers one counter, for release() to lower, so all counted waits on a gate must
  // use the same one.
  _held = &held;
  ++_waiting;
  ++held;
  _changed.wait(lock, [this] { return _released; });
}

bool ReplyGate::reached() const {
  std::lock_guard lock(_mutex);
  return _reached;
}

TestServer::TestServer() : _server(std::make_unique<httplib::Server>()) {
  // One request per connection, answered with "Connection: close", so stop() finds no idle
  // connection to wait on. The keep-alive time-out is also how long a new connection may take to
  // send its request: at 0 the server gives it about 10 ms and then closes it unread, which a busy
  // client misses.
  _server->set_keep_alive_timeout(5);
  _server->set_keep_alive_max_count(1);
  auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    // Counted before the gate is reached, so a held request is also an open one.
    ++_open;
    const OpenRequest open(_open);
    RecordedRequest recorded;
    recorded.method = req.method;
    const auto mark = req.target.find('?');
    // The path goes without its query, so routes match whatever the query is: "/a?b=1" gives "/a"
    // and "b=1".
    recorded.path = req.target.substr(0, mark);
    recorded.query = mark == std::string::npos ? std::string() : req.target.substr(mark + 1);
    for (const auto& [key, value] : req.headers) recorded.headers.emplace_back(key, value);
    recorded.body = req.body;
    ScriptedReply reply = answer(recorded);
    // The request is already recorded by now, so a test can see it while its reply is held.
    if (reply.gate) reply.gate->wait(_held);
    res.status = reply.status;
    for (const auto& [key, value] : reply.headers) res.set_header(key, value);
    if (reply.reset) {
      // A provider that sends the body, if any, and then fails: the server has sent the headers
      // and part of what they announce, and closes the connection.
      const std::size_t announced = reply.body.size() + 64;
      res.set_content_provider(announced, reply.contentType,
                               [body = reply.body](size_t offset, size_t, httplib::DataSink& sink) {
                                 // A body of 2 announces 66 bytes: the first call sends the 2, the
                                 // next starts at offset 2 and returns false, which breaks off the
                                 // reply. An empty body fails on the first call.
                                 return offset < body.size() && sink.write(body.data() + offset, body.size() - offset);
                               });
      return;
    }
    if (reply.drip.count() > 0) {
      res.set_chunked_content_provider(
          reply.contentType, [this, body = reply.body, every = reply.drip](size_t sent, httplib::DataSink& sink) {
            if (_stopping) return false;
            std::this_thread::sleep_for(every);
            // One byte per interval, then spaces without end. It never calls done(), so the reply
            // lasts until the client leaves or the server stops.
            const char next = sent < body.size() ? body[sent] : ' ';
            return sink.write(&next, 1);
          });
      return;
    }
    if (reply.chunk > 0) {
      res.set_chunked_content_provider(
          reply.contentType, [this, body = reply.body, piece = reply.chunk](size_t sent, httplib::DataSink& sink) {
            if (_stopping) return false;
            if (sent >= body.size()) {
              sink.done();
              return true;
            }
            // A body of 10 in pieces of 4 goes out as 4, 4 and 2; the next call finds all of it
            // sent and ends the reply.
            return sink.write(body.data() + sent, std::min(piece, body.size() - sent));
          });
      return;
    }
    res.set_content(reply.body, reply.contentType.c_str());
  };
  const std::string all = ".*";
  _server->Get(all, handle);
  _server->Post(all, handle);
  _server->Put(all, handle);
  _server->Patch(all, handle);
  _server->Delete(all, handle);
  _server->Options(all, handle);
  _port = _server->bind_to_any_port("127.0.0.1");
  if (_port <= 0) throw std::runtime_error("test server: no free port on 127.0.0.1");
  _thread = std::thread([this] { _server->listen_after_bind(); });
  // stop() does nothing before the server runs, and the join would then wait forever.
  while (!_server->is_running()) std::this_thread::yield();
}

TestServer::~TestServer() { stop(); }

void TestServer::stop() {
  // Set first, so dripping and chunked replies break off at their next call and do not hold up the
  // join.
  _stopping = true;
  {
    std::lock_guard lock(_mutex);
    // These are the gates given through on(). A gate on a fallback's reply is not among them and
    // must be released by whoever made it.
    for (auto& gate : _gates) gate->release();
  }
  // False after the first stop, so the destructor can follow an explicit stop().
  if (_thread.joinable()) {
    _server->stop();
    _thread.join();
  }
}

QString TestServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(_port); }

void TestServer::on(const std::string& method, const std::string& path, ScriptedReply reply) {
  std::lock_guard lock(_mutex);
  if (reply.gate) _gates.push_back(reply.gate);
  _routes[{method, path}].push_back(std::move(reply));
}

void TestServer::setFallback(Handler handler) {
  std::lock_guard lock(_mutex);
  _fallback = std::move(handler);
}

ScriptedReply TestServer::answer(const RecordedRequest& request) {
  Handler fallback;
  {
    std::lock_guard lock(_mutex);
    _requests.push_back(request);
    auto it = _routes.find({request.method, request.path});
    if (it != _routes.end() && !it->second.empty()) {
      ScriptedReply reply = it->second.front();
      // The last reply stays and repeats: A and B scripted for one route give A, B, B and so on.
      if (it->second.size() > 1) it->second.pop_front();
      return reply;
    }
    fallback = _fallback;
  }
  // Called outside the lock, so a fallback may itself use the server's locking methods, such as
  // requests(), without a deadlock.
  if (fallback) return fallback(request);
  return ScriptedReply::json(404, R"({"error":"not scripted"})");
}

std::vector<RecordedRequest> TestServer::requests() const {
  std::lock_guard lock(_mutex);
  return _requests;
}

std::size_t TestServer::requestCount() const {
  std::lock_guard lock(_mutex);
  return _requests.size();
}

void TestServer::clearRequests() {
  std::lock_guard lock(_mutex);
  _requests.clear();
}

}  // namespace quorvel::test
