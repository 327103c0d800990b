/*
 * Holds the state of the peer and the rules under which its requests run. route() wraps a handler
 * so that it runs with the mutex held, after the token check and body parsing, and turns thrown
 * errors into JSON replies. Handlers use the require functions to check access, and a successful
 * request other than a GET marks the store dirty. The saver thread then writes the store to the
 * data file in the background. The mutex is not recursive, so code called from a handler must not
 * lock it again.
 */
#pragma once

// The peer's inside, shared by its request handlers and its sample data.

#include "tests/peer/peer.h"
#include "tests/peer/peer_store.h"
#include "tests/peer/peer_support.h"

#include <QDate>
#include <QDateTime>

#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace quorvel::peer {

namespace detail {

using Request = httplib::Request;
using Response = httplib::Response;

constexpr std::int64_t dayMs = 24LL * 3600 * 1000;

// Kept in memory only, so after a restart a client needs its refresh token. `expires` is in
// milliseconds, on the clock of Impl::now().
struct Access {
  std::string userId;
  std::int64_t expires;
};

// The defaults do nothing, so an entry made to set one field leaves the others without effect.
struct Fault {
  int delayMs = 0;
  int status = 0;
  int statusTimes = 0;  // -1: every time
  int dropTimes = 0;
};

// "/boards*" matches "/boards" and "/boards/7", and "*" alone matches every path. A path shorter
// than the prefix does not match.
inline bool pathMatches(const std::string& pattern, const std::string& path) {
  if (!pattern.empty() && pattern.back() == '*')
    return path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return pattern == path;
}

inline void writeJson(Response& res, int status, const ojson& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json; charset=utf-8");
}

inline void writeError(Response& res, int status, const std::string& message) {
  writeJson(res, status, ojson{{"error", message}});
}

// A local calendar day of an instant, in the peer's time zone.
inline QDate localDate(std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().date(); }
// Taken from the calendar and not by adding dayMs, because a local day lasts 23 or 25 hours when
// the clocks change.
inline std::int64_t localMidnight(const QDate& date) { return QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch(); }

inline std::optional<std::int64_t> storedInstant(const json& card, const char* key) {
  const auto it = card.find(key);
  // A missing key, a null and a value of another type all count as no instant.
  if (it == card.end() || !it->is_string()) return std::nullopt;
  return parseInstant(it->get<std::string>());
}

}  // namespace detail

using namespace detail;

struct Peer::Impl {
  PeerOptions options;
  httplib::Server server;
  std::thread thread;
  // Set before the server thread starts and read without the lock. It is -1 after a failed bind.
  int port = 0;

  // Mutable because const readers such as Peer::state() lock it too.
  mutable std::mutex mutex;  // guards everything below, for the whole of each request
  Store store;
  std::map<std::string, Access> access;
  std::map<std::string, std::deque<std::int64_t>> failedLogins;
  std::map<std::string, int> counts;
  std::map<std::string, Fault> faults;

  std::thread saver;
  std::condition_variable saveWanted;
  bool dirty = false;
  bool stopping = false;

  std::string publicBase() const {
    return options.publicUrl.empty() ? "http://127.0.0.1:" + std::to_string(port) : options.publicUrl;
  }

  std::int64_t now() const {
    // A clock from the options lets a test move time, and with it the expiry of tokens, without
    // waiting.
    if (options.clock) return options.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  // --- serving -------------------------------------------------------------------------------

  struct Call {
    // References to the library's objects: a Call must not outlive the request it was made for.
    const Request& req;
    Response& res;
    std::string user;
    json body;
    // Group i of the route's pattern; 0 is the whole match.
    std::string param(int i) const { return req.matches[i].str(); }
    // Query values as a form encodes them: "+" is a space.
    std::string query(const char* key) const {
      const auto mark = req.target.find('?');
      if (mark == std::string::npos) return {};
      std::string rest = req.target.substr(mark + 1);
      std::size_t start = 0;
      // The first pair with the key wins: for "?q=a+b%21&q=c", query("q") gives "a b!". A key
      // without '=' and an absent key both give an empty string. When no '&' is left, `end` is the
      // end of the text, and the next start lies past it and stops the loop.
      while (start <= rest.size()) {
        const std::size_t end = std::min(rest.find('&', start), rest.size());
        const std::string pair = rest.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        if (decode(pair.substr(0, eq)) == key)
          return eq == std::string::npos ? std::string() : decode(pair.substr(eq + 1));
        start = end + 1;
      }
      return {};
    }
    static std::string decode(const std::string& text) {
      std::string out;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+')
          out += ' ';
        else if (text[i] == '%' && i + 2 < text.size() + 0 && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
          out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
          i += 2;
        } else
          out += text[i];
      }
      return out;
    }
  };
  using Handler = std::function<void(Impl&, Call&)>;

  enum class Guard { open, signedIn };

  void route(const char* method, const std::string& pattern, Guard guard, Handler handler) {
    auto wrapped = [this, guard, method, handler](const Request& req, Response& res) {
      // Held until the reply is filled in, so handlers run one at a time however many threads the
      // pool has.
      std::lock_guard lock(mutex);
      try {
        Call call{req, res, {}, json::object()};
        // Comes before the body is parsed: a caller without a valid token gets 401 even if the
        // body is broken.
        if (guard == Guard::signedIn) call.user = authenticate(req);
        if (std::string(method) != "GET" && std::string(method) != "DELETE" && std::string(method) != "PUT") {
          // An empty body counts as {}, so a request without fields needs none. Parsing without
          // exceptions gives a discarded value, which gets its own message.
          call.body = json::parse(req.body.empty() ? std::string("{}") : req.body, nullptr, false);
          if (call.body.is_discarded()) fail(400, "the body is not JSON");
          if (!call.body.is_object()) fail(400, "the body must be a JSON object");
        }
        handler(*this, call);
        // Reached only if the handler did not throw. Nothing rolls back the store, so a handler
        // should make its checks before its changes.
        if (std::string(method) != "GET") markDirty();
      } catch (const HttpError& error) {
        writeError(res, error.status, error.message);
      } catch (const json::exception& error) {
        // A field of the wrong type makes the JSON library throw inside the handler; that becomes
        // a 400 here.
        writeError(res, 400, std::string("malformed request: ") + error.what());
      }
    };
    const std::string m = method;
    if (m == "GET")
      server.Get(pattern, wrapped);
    else if (m == "POST")
      server.Post(pattern, wrapped);
    else if (m == "PATCH")
      server.Patch(pattern, wrapped);
    else if (m == "PUT")
      server.Put(pattern, wrapped);
    else
      server.Delete(pattern, wrapped);
  }

  std::string authenticate(const Request& req) {
    const std::string header = req.get_header_value("Authorization");
    if (header.rfind("Bearer ", 0) != 0) fail(401, "missing token");
    // 7 is the length of "Bearer ".
    const auto it = access.find(header.substr(7));
    if (it == access.end()) fail(401, "invalid token");
    if (it->second.expires <= now()) {
      // Expired tokens are dropped when they are next used; a second try then gets "invalid
      // token".
      access.erase(it);
      fail(401, "token expired");
    }
    // The token may outlive its account, for instance after loadState() has brought in other data.
    if (!store.users().contains(it->second.userId)) fail(401, "invalid token");
    return it->second.userId;
  }

  // A board the user may act on with at least `least`. Strangers learn nothing: 404.
  int requireBoard(const std::string& boardId, const std::string& user, int least) {
    const int role = store.roleOn(boardId, user);
    if (role == noRole) fail(404, "board not found");
    // Roles are compared as numbers, a higher one allowing more. A member with too low a role
    // already knows the board, so 403 gives nothing away.
    if (role < least)
      fail(403, least == owner ? "only an owner of this board may do this" : "you can only read this board");
    return role;
  }
  std::string requireList(const std::string& listId, const std::string& user, int least) {
    // Checked first because operator[] on a JSON object would add a null entry for an unknown id.
    // The board's id is returned to spare callers a second lookup.
    if (!store.lists().contains(listId)) fail(404, "list not found");
    const std::string boardId = store.lists()[listId]["board_id"].get<std::string>();
    requireBoard(boardId, user, least);
    return boardId;
  }
  std::string requireCard(const std::string& cardId, const std::string& user, int least) {
    if (!store.cards().contains(cardId)) fail(404, "card not found");
    const std::string boardId = store.boardOfCard(cardId);
    requireBoard(boardId, user, least);
    return boardId;
  }

  json tokensFor(const std::string& userId) {
    const std::string accessToken = randomToken(32);
    const std::string refreshToken = randomToken(32);
    // The LL makes the product 64 bits wide: 900 seconds become 900000 milliseconds.
    access[accessToken] = {userId, now() + options.accessTokenSeconds * 1000LL};
    // The store, and so the data file, gets only the hash; the token itself exists just in the
    // reply. Earlier tokens of the user stay valid, so several clients can be signed in.
    store.refreshTokens()[sha256Hex(refreshToken)] = userId;
    return {{"accessToken", accessToken}, {"refreshToken", refreshToken}, {"email", store.users()[userId]["email"]}};
  }

  // --- the data file ------------------------------------------------------------------------

  void markDirty() {
    if (options.dataFile.empty()) return;
    dirty = true;
    saveWanted.notify_one();
  }

  void writeFile(const std::string& text) const {
    // Written beside the data file and renamed over it, so a reader finds either the old text or
    // the new one. The process id keeps two peers from sharing a temporary file.
    const std::string temporary = options.dataFile + ".tmp-" + std::to_string(::getpid());
    {
      std::FILE* file = std::fopen(temporary.c_str(), "wb");
      // When the temporary file cannot be opened, the old data file stays as it was.
      if (!file) return;
      std::fwrite(text.data(), 1, text.size(), file);
      std::fflush(file);
      ::fsync(::fileno(file));
      std::fclose(file);
    }
    ::chmod(temporary.c_str(), 0600);
    std::rename(temporary.c_str(), options.dataFile.c_str());
  }

  void saveLoop() {
    std::unique_lock lock(mutex);
    while (true) {
      saveWanted.wait(lock, [this] { return dirty || stopping; });
      if (dirty) {
        // Cleared before the copy is taken: a change made during the write sets it again and leads
        // to another round.
        dirty = false;
        const std::string text = store.data().dump();
        // Only the copy needs the lock; requests go on while the disk is busy.
        lock.unlock();
        writeFile(text);
        lock.lock();
      }
      // A change still unsaved at stop() is written before the thread ends.
      if (stopping && !dirty) return;
    }
  }

  void loadFile() {
    std::ifstream in(options.dataFile);
    // No file yet means an empty start; the first save creates it. A file that is not JSON makes
    // start() throw, so it is not overwritten.
    if (!in) return;
    json data = json::parse(in, nullptr, false);
    if (data.is_discarded()) throw std::runtime_error("the data file is not JSON: " + options.dataFile);
    store.load(std::move(data));
  }

  // Closes the server's side of every accepted connection, so idle keep-alive waits end at once.
  void closeConnections() const {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
      const int fd = std::atoi(entry->d_name);
      // Skips the standard streams, and also "." and "..", which atoi turns into 0.
      if (fd <= 2) continue;
      sockaddr_in local{}, remote{};
      socklen_t size = sizeof local;
      if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 || local.sin_family != AF_INET) continue;
      // Matches the peer's own port on the local side. A client in the same process has that port
      // on its remote side, so its socket is left alone.
      if (ntohs(local.sin_port) != port || local.sin_addr.s_addr != htonl(INADDR_LOOPBACK)) continue;
      size = sizeof remote;
      // The listening socket has no remote end, fails here and stays open. The others are shut
      // down but not closed, since the thread serving a connection still owns its descriptor.
      if (::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &size) != 0) continue;
      ::shutdown(fd, SHUT_RDWR);
    }
    ::closedir(dir);
  }

  void installRoutes();
  void installFaults();
  DemoAccount seedDemo();
  // The demo's days around today on the week board, one list per weekday from Monday.
  void seedToday(const std::vector<std::string>& weekLists, int todayIndex, std::int64_t start);
  // The demo's last two weeks for the weekly review: chores on the project board.
  void seedReview(const std::string& user, std::int64_t start);
  // The week view's sample data, on the demo's week board (its lists Monday to Sunday).
  void seedWeek(const std::vector<std::string>& dayLists, std::int64_t start);
  // Cards over the whole month for the month calendar, in a list of the week board: full days, a day
  // off with cards, overdue ones.
  void seedMonth(const std::string& weekBoardId, const QDate& today);
  void seedCardSheetDemo(const std::string& project, const std::string& projectList, const std::string& sharedList,
                         std::int64_t start);
  void seedSharing(const std::string& demo, std::int64_t start);
  // More inbox cards for the demo account: undated ones to sort, and some with dates and rules.
  void seedInbox(const std::string& demo, std::int64_t start);
  // Takes the user's id, not the email. Peer::seedLargeBoard() looks it up and holds the mutex
  // during the call.
  void seedLargeBoard(const std::string& user, int lists, int cards);
  void addRepeatOccurrence(json& card, std::int64_t completedAt) const;
};

}  // namespace quorvel::peer
