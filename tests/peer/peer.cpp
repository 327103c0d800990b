/*
 * Runs the HTTP server behind Peer and lets tests reach into its state while it serves. start()
 * loads the data file, installs faults and routes, binds, and then starts a thread that listens
 * and, with a data file, one that saves; connections go to a pool of worker threads. The methods
 * for accounts, faults and counts take the same mutex that a routed request holds, so a test sees
 * the state between requests and not in the middle of one. stop() ends the listener before the
 * saver, so the last change still reaches the file.
 */
#include "tests/peer/peer.h"

#include "tests/peer/peer_impl.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvel::peer {

namespace {

// Connections are served by a core of threads that grows, up to a bound, whenever every thread is
// busy: a few clients that send their requests slowly cannot keep everyone else waiting.
class GrowingThreadPool final : public httplib::TaskQueue {
public:
  GrowingThreadPool(std::size_t core, std::size_t most) : _most(most) {
    for (std::size_t i = 0; i < core; ++i) _threads.emplace_back([this] { work(); });
  }

  void enqueue(std::function<void()> job) override {
    std::unique_lock lock(_mutex);
    _jobs.push_back(std::move(job));
    // _idle counts the waiting threads. With 24 busy threads and one new job, 1 > 0 starts a 25th;
    // with 24 idle, it takes 25 queued jobs to grow. At the bound the job waits in the queue.
    if (_jobs.size() > _idle && _threads.size() < _most) _threads.emplace_back([this] { work(); });
    lock.unlock();
    _wanted.notify_one();
  }

  void shutdown() override {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
    }
    _wanted.notify_all();
    // Joined without the lock, because a worker needs the mutex to leave its wait. No enqueue may
    // run meanwhile, as it could grow the vector being walked.
    for (std::thread& thread : _threads) thread.join();
  }

private:
  void work() {
    std::unique_lock lock(_mutex);
    for (;;) {
      ++_idle;
      _wanted.wait(lock, [this] { return _stopping || !_jobs.empty(); });
      --_idle;
      // An empty queue after the wait means the pool is stopping. Jobs still queued at shutdown
      // are therefore run before the threads end.
      if (_jobs.empty()) return;
      std::function<void()> job = std::move(_jobs.front());
      _jobs.pop_front();
      // The lock is released while the job runs; held, it would let only one connection be served
      // at a time.
      lock.unlock();
      job();
      lock.lock();
    }
  }

  const std::size_t _most;
  std::mutex _mutex;
  std::condition_variable _wanted;
  std::deque<std::function<void()>> _jobs;
  std::vector<std::thread> _threads;
  std::size_t _idle = 0;
  bool _stopping = false;
};

}  // namespace

Peer::Peer(PeerOptions options) : _impl(std::make_unique<Impl>()) { _impl->options = std::move(options); }

Peer::~Peer() { stop(); }

void Peer::start() {
  Impl& p = *_impl;
  // Read before any thread exists, so no lock is needed, and a broken file throws before the port
  // is taken.
  if (!p.options.dataFile.empty()) p.loadFile();
  p.server.set_keep_alive_timeout(p.options.keepAliveSeconds);
  p.server.set_keep_alive_max_count(100);
  p.server.set_payload_max_length(1 << 20);
  p.server.set_tcp_nodelay(true);  // a reply goes out in more than one write
  // A client silent for this long while it sends its request, or while it should take the reply, is dropped.
  p.server.set_read_timeout(p.options.readTimeoutSeconds);
  p.server.set_write_timeout(p.options.readTimeoutSeconds);
  p.server.new_task_queue = [] { return new GrowingThreadPool(24, 512); };
  p.installFaults();
  p.installRoutes();
  int listening = -1;
  // Called while the socket is being bound, this also hands out the descriptor that the listen
  // call below needs.
  p.server.set_socket_options([&listening](int sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening = sock;
  });
  p.port = p.options.port > 0 ? (p.server.bind_to_port("127.0.0.1", p.options.port) ? p.options.port : -1)
                              : p.server.bind_to_any_port("127.0.0.1");
  // No thread has started yet, so the destructor has nothing to join after this throw.
  if (p.port <= 0) throw std::runtime_error("peer: cannot listen on 127.0.0.1");
  // The library listens with a backlog of 5; a burst of clients needs a real server's.
  if (listening >= 0) ::listen(listening, SOMAXCONN);
  p.stopping = false;
  if (!p.options.dataFile.empty()) p.saver = std::thread([&p] { p.saveLoop(); });
  p.thread = std::thread([&p] { p.server.listen_after_bind(); });
  // stop() does nothing before the server runs.
  while (!p.server.is_running()) std::this_thread::yield();
}

void Peer::stop() {
  Impl& p = *_impl;
  if (p.thread.joinable()) {
    p.server.stop();
    // Workers may be waiting on idle kept-alive connections. Unless these are shut down, the join
    // below lasts until their timeouts run out.
    p.closeConnections();
    p.thread.join();
  }
  if (p.saver.joinable()) {
    {
      std::lock_guard lock(p.mutex);
      p.stopping = true;
    }
    p.saveWanted.notify_one();
    p.saver.join();
  }
}

DemoAccount Peer::seedDemo() {
  std::lock_guard lock(_impl->mutex);
  DemoAccount account = _impl->seedDemo();
  _impl->markDirty();
  return account;
}

void Peer::seedLargeBoard(const std::string& email, int lists, int cards) {
  std::lock_guard lock(_impl->mutex);
  const std::string user = _impl->store.userByEmail(email);
  if (user.empty()) throw std::invalid_argument("no account " + email);
  _impl->seedLargeBoard(user, lists, cards);
  _impl->markDirty();
}

int Peer::port() const { return _impl->port; }

std::string Peer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(_impl->port); }

void Peer::closeIdleConnections() { _impl->closeConnections(); }

void Peer::setDelay(const std::string& path, int milliseconds) {
  std::lock_guard lock(_impl->mutex);
  // The entry is made on first use and keeps its other fields, so a delay, a status and a drop can
  // be set for the same path.
  _impl->faults[path].delayMs = milliseconds;
}

void Peer::setStatus(const std::string& path, int status, int times) {
  std::lock_guard lock(_impl->mutex);
  _impl->faults[path].status = status;
  _impl->faults[path].statusTimes = times;
}

void Peer::setDrop(const std::string& path, int times) {
  std::lock_guard lock(_impl->mutex);
  _impl->faults[path].dropTimes = times;
}

void Peer::clearFaults() {
  std::lock_guard lock(_impl->mutex);
  _impl->faults.clear();
}

int Peer::requestCount(const std::string& method, const std::string& path) const {
  std::lock_guard lock(_impl->mutex);
  const auto it = _impl->counts.find(method + " " + path);
  return it == _impl->counts.end() ? 0 : it->second;
}

void Peer::loadState(const nlohmann::json& state) {
  std::lock_guard lock(_impl->mutex);
  _impl->store.load(state);
  _impl->markDirty();
}

nlohmann::json Peer::state() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->store.data();
}

void Peer::grantAccessToken(const std::string& email, const std::string& token) {
  std::lock_guard lock(_impl->mutex);
  const std::string user = _impl->store.userByEmail(email);
  if (user.empty()) throw std::invalid_argument("no account " + email);
  // The largest instant never counts as expired in authenticate(). Access tokens live outside the
  // store, so there is nothing to save.
  _impl->access[token] = {user, std::numeric_limits<std::int64_t>::max()};
}

void Peer::setPassword(const std::string& email, const std::string& password) {
  std::lock_guard lock(_impl->mutex);
  const std::string user = _impl->store.userByEmail(email);
  if (user.empty()) throw std::invalid_argument("no account " + email);
  // Only the hash is stored. Access tokens already given out keep working.
  _impl->store.users()[user]["password"] = hashPassword(password);
  _impl->markDirty();
}

}  // namespace quorvel::peer
