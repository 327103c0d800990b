/*
 * One thread accepts connections on loopback and gives each a worker thread, which reads requests,
 * records them and answers them until its closing rule ends the connection. These threads and the
 * test's own calls share the records and the list of open sockets under one mutex. A worker takes
 * its socket off that list before closing it. The destructor shuts down the sockets still listed,
 * which wakes threads blocked on them, and then joins the threads.
 */
#include "tests/support/closing_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace quorvel::test {

namespace {

// Reads one request (head and a body of Content-Length bytes); false when the peer closed first.
bool readRequest(int socket, std::string& pending, std::string& line, bool& closeAsked) {
  char buffer[4096];
  while (true) {
    const auto end = pending.find("\r\n\r\n");
    if (end != std::string::npos) {
      std::size_t length = 0;
      const auto field = pending.find("Content-Length: ");
      if (field != std::string::npos && field < end) length = std::stoul(pending.substr(field + 16));
      // The body must be complete too: a head that ends at 50 with a body of 10 needs 50 + 4 + 10
      // = 64 bytes. Until then the loop reads more and looks again.
      if (pending.size() >= end + 4 + length) {
        const std::string head = pending.substr(0, pending.find("\r\n"));
        // Cuts off the protocol version: "GET /a HTTP/1.1" becomes "GET /a".
        line = head.substr(0, head.rfind(' '));
        closeAsked = pending.substr(0, end).find("\r\nConnection: close") != std::string::npos;
        // Bytes beyond this request stay in `pending`, where the next call for the same connection
        // starts.
        pending.erase(0, end + 4 + length);
        return true;
      }
    }
    const ssize_t n = ::read(socket, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending.append(buffer, std::size_t(n));
  }
}

// Blocks until a byte arrives and only peeks at it, so it stays unread. False when the peer closed
// or the socket was shut down.
bool waitReadable(int socket) {
  char byte;
  return ::recv(socket, &byte, 1, MSG_PEEK) > 0;
}

}  // namespace

ClosingServer::ClosingServer(Closes closes) : _closes(closes) {
  _listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(_listener, 16) != 0 || ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("closing server: no port on 127.0.0.1");
  // The bind asked for port 0, so the system chose one and getsockname wrote it back.
  _port = ntohs(address.sin_port);
  _acceptor = std::thread([this] {
    while (true) {
      const int socket = ::accept(_listener, nullptr, nullptr);
      // A connection that races with the destructor is either listed in time to be shut down or
      // sees `_stopping` and is closed here.
      std::lock_guard lock(_mutex);
      if (socket < 0 || _stopping) {
        if (socket >= 0) ::close(socket);
        return;
      }
      _sockets.push_back(socket);
      ++_accepted;
      _workers.emplace_back([this, socket] { serve(socket); });
    }
  });
}

ClosingServer::~ClosingServer() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
    ::shutdown(_listener, SHUT_RDWR);
    for (const int socket : _sockets) ::shutdown(socket, SHUT_RDWR);
  }
  // The acceptor goes first because it adds to `_workers`. Both joins are outside the lock, which
  // a worker needs to finish.
  _acceptor.join();
  for (auto& worker : _workers) worker.join();
  ::close(_listener);
}

QString ClosingServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(_port); }

std::vector<std::string> ClosingServer::requests() const {
  std::lock_guard lock(_mutex);
  return _requests;
}

int ClosingServer::connections() const {
  std::lock_guard lock(_mutex);
  return _accepted;
}

void ClosingServer::serve(int socket) {
  std::string pending;
  bool served = false;
  bool reset = false;
  while (true) {
    if (served && _closes == Closes::idleAsTheNextRequestArrives) {
      // The idle time-out fires just as the request comes in: closed without reading it, which
      // resets the connection.
      reset = waitReadable(socket);
      break;
    }
    std::string line;
    bool closeAsked = false;
    if (!readRequest(socket, pending, line, closeAsked)) break;
    {
      std::lock_guard lock(_mutex);
      _requests.push_back(line);
    }
    if (_closes == Closes::afterReadingAWrite && line.rfind("GET ", 0) != 0) break;
    const std::string answer = std::string("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n") +
                               (closeAsked ? "Connection: close\r\n" : "") + "Content-Length: 2\r\n\r\n{}";
    if (::write(socket, answer.data(), answer.size()) != ssize_t(answer.size()) || closeAsked) break;
    served = true;
  }
  // Held until after the close: a closed descriptor number can be reused, and the destructor must
  // not shut down its new owner.
  std::lock_guard lock(_mutex);
  std::erase(_sockets, socket);
  if (reset) {
    // Lingering for zero seconds makes close send a reset.
    const linger now{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &now, sizeof now);
  }
  ::close(socket);
}

}  // namespace quorvel::test
