#pragma once

// A stateful stand-in for the planning server: accounts, boards and everything on them, kept in
// memory or in a JSON file. It listens on 127.0.0.1 only. Tests run it in a thread; the
// quorvel_peer program runs it on its own.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quorvel::peer {

struct PeerOptions {
  int port = 0;          // 0: a free port
  std::string dataFile;  // empty: memory only
  int accessTokenSeconds = 900;
  int keepAliveSeconds = 5;    // idle time before the peer closes a kept-alive connection
  int readTimeoutSeconds = 5;  // silence while a request is read, or a reply written, that ends the connection
  int manifestBuild = 1;       // the newest build that the update manifest names
  std::string manifestVersion = "1.0.0";
  std::string publicUrl;                // the address in feed and invitation links; the peer's own when empty
  std::function<std::int64_t()> clock;  // milliseconds since the epoch; the system clock when empty
};

struct DemoAccount {
  std::string email;
  std::string password;
};

class Peer {
public:
  explicit Peer(PeerOptions options = {});
  ~Peer();
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Loads the data file when there is one, binds and starts serving. Throws when it cannot.
  void start();
  // Closes every connection, idle ones included, and writes the data file.
  void stop();

  int port() const;
  std::string baseUrl() const;  // "http://127.0.0.1:<port>"

  // The demo account and its boards, dated around today; a new password on every call.
  DemoAccount seedDemo();
  // For the benches that run the program: a board "Groot bord" of the account, first on its home,
  // of `lists` lists of `cards` cards, and no reminders left on the account's cards.
  void seedLargeBoard(const std::string& email, int lists, int cards);

  // Faults for tests. A path is matched exactly, or as a prefix when it ends in "*".
  void setDelay(const std::string& path, int milliseconds);
  void setStatus(const std::string& path, int status, int times = -1);
  void setDrop(const std::string& path, int times = -1);
  // Closes the server's side of every open connection now, as a server does with a kept-alive
  // connection it finds idle; call it while no request is being answered.
  void closeIdleConnections();
  void clearFaults();

  // How many requests reached "METHOD path" (path without query).
  int requestCount(const std::string& method, const std::string& path) const;

  // Test hooks that no request can reach.
  void loadState(const nlohmann::json& state);
  nlohmann::json state() const;
  void grantAccessToken(const std::string& email, const std::string& token);
  void setPassword(const std::string& email, const std::string& password);

  struct Impl;

private:
  std::unique_ptr<Impl> _impl;
};

}  // namespace quorvel::peer
