#pragma once

// A plain HTTP/1.1 server on 127.0.0.1 that keeps connections alive and closes them where real
// servers do: an idle connection just as the next request arrives on it, or a connection whose
// request it has read, before answering.

#include <QString>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::test {

class ClosingServer {
public:
  enum class Closes {
    // An idle connection that already served a request is closed unread when the next one comes.
    idleAsTheNextRequestArrives,
    // A write is read and its connection closed without an answer; reads are answered.
    afterReadingAWrite,
  };

  explicit ClosingServer(Closes closes);
  ~ClosingServer();
  ClosingServer(const ClosingServer&) = delete;
  ClosingServer& operator=(const ClosingServer&) = delete;

  QString baseUrl() const;
  // "METHOD /path" of every request read, in the order read.
  std::vector<std::string> requests() const;
  // How many connections were accepted.
  int connections() const;

private:
  void serve(int socket);

  Closes _closes;
  int _listener = -1;
  int _port = 0;
  std::thread _acceptor;
  mutable std::mutex _mutex;
  std::vector<std::string> _requests;
  std::vector<int> _sockets;  // open ones, shut down on stop
  int _accepted = 0;
  std::vector<std::thread> _workers;
  bool _stopping = false;
};

}  // namespace quorvel::test
