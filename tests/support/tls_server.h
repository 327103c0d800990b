#pragma once

// An HTTPS server on 127.0.0.1 in a thread of the test process, with a self-signed certificate
// made when it starts: one that no system trusts. It answers every request with 200 "{}" and
// counts them.

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace httplib {
class SSLServer;
}

namespace quorvel::test {

class UntrustedTlsServer {
public:
  UntrustedTlsServer();
  ~UntrustedTlsServer();
  UntrustedTlsServer(const UntrustedTlsServer&) = delete;
  UntrustedTlsServer& operator=(const UntrustedTlsServer&) = delete;

  QString baseUrl() const;  // "https://127.0.0.1:<port>"
  int requestCount() const { return _requests; }

private:
  std::unique_ptr<httplib::SSLServer> _server;
  std::thread _thread;
  int _port = 0;
  std::atomic<int> _requests{0};
};

}  // namespace quorvel::test
