// The peer on its own, through plain HTTP clients: what a careless or hostile client gets, many
// clients at once, and the built program.

#include "tests/e2e/peer_fixture.h"

#include "app/data/board_detail.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QUrl>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <set>
#include <thread>

namespace quorvel::test {
namespace {

using nlohmann::json;

// The constructor registers an account and makes a board and a list over plain HTTP, keeping the
// token and ids for the tests. Requests go through post() and send(), which turn an answer into a
// status and parsed JSON; tests that need raw sockets, kept connections or a peer of their own set
// those up themselves. The PeerProgramTest cases do not use this fixture: they start the built
// program, wait for the address and password it prints, and sign in with a Device.
class PeerHttpTest : public PeerTest {
protected:
  PeerHttpTest() {
    const json tokens =
        post("/api/auth/register", R"({"email":"ann@quorvel.test","password":"lang-genoeg-1"})", "").second;
    // at() throws when the key is missing, so a failed registration stops the test here instead of
    // leaving it to run with an empty token.
    token = tokens.at("accessToken").get<std::string>();
    boardId = post("/api/boards", R"({"name":"Werk","color":"#aabbcc"})").second.at("id").get<std::string>();
    listId = post("/api/boards/" + boardId + "/lists", R"({"name":"Te doen","position":0})")
                 .second.at("id")
                 .get<std::string>();
  }

  httplib::Headers auth(const std::string& bearer) const {
    // An empty bearer gives no Authorization header at all, which is how a test sends a request
    // without credentials.
    return bearer.empty() ? httplib::Headers{} : httplib::Headers{{"Authorization", "Bearer " + bearer}};
  }
  std::pair<int, json> send(const std::string& method, const std::string& path, const std::string& body,
                            std::optional<std::string> bearer = std::nullopt) {
    // Every call has a client and so a connection of its own; nothing carries over from one
    // request to the next.
    httplib::Client client("127.0.0.1", port);
    // A sanitizer build on a loaded machine can take far longer than the library's five seconds.
    client.set_read_timeout(120);
    client.set_write_timeout(120);
    client.set_connection_timeout(120);
    httplib::Request request;
    request.method = method;
    request.path = path;
    // Without a bearer argument the fixture's token is used. An empty string is still an argument,
    // so it is not replaced.
    request.headers = auth(bearer.value_or(token));
    if (!body.empty()) {
      request.body = body;
      request.headers.emplace("Content-Type", "application/json");
    }
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    // A transport failure becomes status -1, which no expected status equals, so the caller's own
    // check reports it.
    if (!client.send(request, response, error)) return {-1, json()};
    // With exceptions turned off, a body that is not JSON becomes a discarded value, for which
    // is_object() is false, instead of a throw.
    return {response.status, json::parse(response.body, nullptr, false)};
  }
  std::pair<int, json> post(const std::string& path, const std::string& body,
                            std::optional<std::string> bearer = std::nullopt) {
    return send("POST", path, body, bearer);
  }

  // Written only in the constructor and read after that, so the threads of
  // ManyClientsAtOnceLoseNoWrite can share them without a lock.
  std::string token, boardId, listId;
};

TEST_F(PeerHttpTest, BadRequestsGetA4xxWithAJsonError) {
  struct Case {
    const char* name;
    std::string method, path, body;
    // Left empty with {}, the request carries the fixture's valid token; std::string() sends none.
    std::optional<std::string> bearer;
    int status;
  };
  // The list exists, so a refusal of a card posted to it comes from the one bad field and not from
  // the path.
  const std::string list = "/api/lists/" + listId + "/cards";
  const std::vector<Case> cases = {
      {"malformed body", "POST", "/api/boards", "{\"name\":", {}, 400},
      {"a list for a body", "POST", "/api/boards", "[1,2]", {}, 400},
      {"a number for a name", "POST", "/api/boards", R"({"name":3,"color":"#aabbcc"})", {}, 400},
      {"no colour", "POST", "/api/boards", R"({"name":"X","color":"rood"})", {}, 400},
      {"a text for a position", "POST", list, R"({"title":"X","position":"1"})", {}, 400},
      {"a fraction for a duration", "POST", list, R"({"title":"X","position":1,"durationMinutes":30.5})", {}, 400},
      {"priority out of range", "POST", list, R"({"title":"X","position":1,"priority":9})", {}, 400},
      {"an unknown repeat unit",
       "POST",
       list,
       R"({"title":"X","position":1,"repeatRule":{"unit":"year","every":1}})",
       {},
       400},
      {"a date that is none", "POST", list, R"({"title":"X","position":1,"dueDate":"morgen"})", {}, 400},
      {"an empty title", "POST", list, R"({"title":"  ","position":1})", {}, 400},
      {"an agenda without a window", "GET", "/api/cards/agenda?from=x", "", {}, 400},
      {"a day off written as text", "PATCH", "/api/preferences", R"({"availability":{"1":"vrij"}})", {}, 400},
      {"an unknown board", "GET", "/api/boards/nope/full", "", {}, 404},
      {"an unknown card", "PATCH", "/api/cards/nope", R"({"title":"X"})", {}, 404},
      {"an unknown checklist item", "DELETE", "/api/checklist-items/nope", "", {}, 404},
      {"an unknown label", "PUT", "/api/cards/nope/labels/nope", "", {}, 404},
      {"an unknown path", "GET", "/api/nothing", "", {}, 404},
      {"an unknown code", "POST", "/api/invites/redeem", R"({"code":"NOPE-NOPE"})", {}, 404},
      {"no token", "GET", "/api/boards", "", std::string(), 401},
      {"a made-up token", "GET", "/api/boards", "", std::string("abc"), 401},
      {"a refresh token that never was", "POST", "/api/auth/refresh", R"({"refreshToken":"abc"})", std::string(), 401},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [status, body] = send(c.method, c.path, c.body, c.bearer);
    EXPECT_EQ(status, c.status);
    // Indexing a value that is not an object by key throws, so the case has to end here if the
    // body is something else.
    ASSERT_TRUE(body.is_object());
    EXPECT_TRUE(body["error"].is_string());
  }
  // After all the refusals an ordinary request with the same token must still work.
  EXPECT_EQ(send("GET", "/api/boards", "").first, 200);
}

TEST_F(PeerHttpTest, CalendarLinksAreCheckedWithoutFetchingThem) {
  struct Case {
    const char* url;
    int status;
    const char* error;  // "" for a linked calendar
  };
  // The order matters: the five links answered with 201 fill the account's limit, so the sixth
  // good link gets 409. The refused links before them must not have taken a place.
  const std::vector<Case> cases = {
      {"ftp://agenda.example.org/a.ics", 400, "invalid-url"},
      {"agenda.example.org/a.ics", 400, "invalid-url"},
      {"https://", 400, "invalid-url"},
      {"https://localhost/a.ics", 400, "blocked"},
      {"https://192.168.1.5/a.ics", 400, "blocked"},
      {"https://agenda.example.org/werk.ics", 201, ""},
      {"webcal://kalender.example.net/thuis.ics", 201, ""},
      {"https://a.example.org/3.ics", 201, ""},
      {"https://b.example.org/4.ics", 201, ""},
      {"https://c.example.org/5.ics", 201, ""},
      {"https://d.example.org/6.ics", 409, "too-many-calendars"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto [status, body] = post("/api/calendars", json{{"url", c.url}}.dump());
    EXPECT_EQ(status, c.status);
    // Tests the first character, so "" means that a linked calendar is expected instead of an
    // error.
    if (*c.error)
      EXPECT_EQ(body["error"], c.error);
    else
      EXPECT_EQ(body["enabled"], true);
  }
  const auto [status, events] =
      send("GET", "/api/calendars/events?from=2026-03-09T00:00:00Z&to=2026-03-16T00:00:00Z", "");
  EXPECT_EQ(status, 200);
  // A set, because a calendar can have several events in the week: it counts the calendars that
  // have at least one. The week asked for contains the peer's own today, 11 March 2026.
  std::set<std::string> calendars;
  for (const json& event : events) calendars.insert(event["calendar_id"].get<std::string>());
  EXPECT_EQ(calendars.size(), 5u);
}

TEST_F(PeerHttpTest, LongLinksAndTextsAreRefusedAndThePeerStaysUp) {
  std::string euros;
  // Each round adds one character of three bytes, so the text is 20,000 characters but 60,000
  // bytes long.
  for (int i = 0; i < 20000; ++i) euros += "\xE2\x82\xAC";
  // A long path in ASCII, a long path in multi-byte characters and a long host name: each must be
  // refused with an answer, not end the peer or the connection.
  for (const std::string& url :
       {"https://agenda.example.org/" + std::string(50000, 'a') + ".ics",
        "https://agenda.example.org/" + euros + ".ics", "https://" + std::string(50000, 'a') + ".example.org/a.ics"}) {
    const auto [status, body] = post("/api/calendars", json{{"url", url}}.dump());
    EXPECT_EQ(status, 400);
    EXPECT_EQ(body["error"], "invalid-url");
  }
  // Just within the bounds: a link is stored with its file's name.
  const std::string name(2000, 'w');
  // The extension in capitals and the query must both be dropped from the name: ".ICS?x=1" leaves
  // exactly the 2000 letters.
  const auto [linked, calendar] =
      post("/api/calendars", json{{"url", "https://agenda.example.org/" + name + ".ICS?x=1"}}.dump());
  EXPECT_EQ(linked, 201);
  EXPECT_EQ(calendar["name"], name);
  const std::string cards = "/api/lists/" + listId + "/cards";
  EXPECT_EQ(
      post(cards, json{{"title", "Lang"}, {"position", 1}, {"description", std::string(20000, 'x')}}.dump()).first,
      201);
  // One character more than the description accepted just above, which pins the limit at exactly
  // 20,000.
  const auto [refused, error] =
      post(cards, json{{"title", "Te lang"}, {"position", 2}, {"description", std::string(20001, 'x')}}.dump());
  EXPECT_EQ(refused, 400);
  EXPECT_EQ(error["error"], "description is too long");
  EXPECT_EQ(send("GET", "/api/boards", "").first, 200);
}

// Clients that send their requests a byte at a time hold no worker the others need.
TEST_F(PeerHttpTest, SlowClientsDoNotHoldUpTheOthers) {
  constexpr int slow = 40;
  std::vector<int> sockets;
  for (int i = 0; i < slow; ++i) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    sockets.push_back(s);
  }
  std::atomic<bool> done = false;
  // From here until the join below, the checks must not return early: destroying a thread that has
  // not been joined ends the whole program.
  std::thread trickle([&] {
    // The header block is never finished. After these 51 characters, about five seconds at one per
    // 100 ms, the thread goes on sending 'x' as the value of X-Slow, so the peer never has a
    // complete request to answer.
    const std::string request = "GET /api/boards HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    for (std::size_t at = 0; !done; ++at) {
      for (int s : sockets) {
        // The result of the send is dropped because the peer may give up on a slow client.
        // MSG_NOSIGNAL then keeps the write to a closed connection from ending the test program
        // with SIGPIPE.
        const char next = at < request.size() ? request[at] : 'x';
        (void)::send(s, &next, 1, MSG_NOSIGNAL);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  // Each of these is answered while the slow ones are still sending.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(send("GET", "/api/boards", "").first, 200);
  // The flag has to be set before the join, as the thread loops until it sees it. The sockets are
  // closed only after the join, so the thread never writes to a descriptor that is already closed.
  done = true;
  trickle.join();
  for (int s : sockets) ::close(s);
}

// 200 clients, 50 requests each, half of them writes: every answer a success and every card there.
TEST_F(PeerHttpTest, ManyClientsAtOnceLoseNoWrite) {
  constexpr int clients = 200, requests = 50;
  // One future per client. Each returns its first failure, or an empty string when all went well,
  // so the failures are reported from the test's own thread.
  std::vector<std::future<std::string>> failures;
  for (int i = 0; i < clients; ++i)
    failures.push_back(std::async(std::launch::async, [this, i] {
      // One client per thread, reused for all its requests, so up to 200 connections stay open
      // side by side.
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      // Small requests go out at once instead of waiting for the acknowledgement of earlier data,
      // which would add up over 10,000 requests.
      client.set_tcp_nodelay(true);
      // A connection waits in the peer's queue until one of its workers is free, and the last ones
      // for most of the run: on a loaded machine under the sanitizers, minutes. The time-outs only
      // end a hang; the test's own limit (CTest's) comes first.
      client.set_read_timeout(600);
      client.set_write_timeout(600);
      client.set_connection_timeout(600);
      const httplib::Headers headers = auth(token);
      std::string failed;  // the first failure, told as "request: error or status"
      for (int j = 0; j < requests; ++j) {
        httplib::Result result =
            j % 2 == 0 ? client.Post(
                             "/api/lists/" + listId + "/cards", headers,
                             json{{"title", "k" + std::to_string(i) + "-" + std::to_string(j)}, {"position", j}}.dump(),
                             "application/json")
                       : client.Get("/api/boards", headers);
        // Even rounds write and expect 201, odd rounds read and expect 200. After a failure the
        // client goes on with its other requests but keeps only the first message.
        if (failed.empty() && (!result || result->status != (j % 2 == 0 ? 201 : 200)))
          failed = std::to_string(i) + "/" + std::to_string(j) + ": " +
                   (result ? std::to_string(result->status) : httplib::to_string(result.error()));
      }
      return failed;
    }));
  int failed = 0;
  for (auto& f : failures) {
    const std::string failure = f.get();
    // Every failing client is counted, but only the first five are printed, so a general breakdown
    // does not flood the output.
    if (!failure.empty() && failed++ < 5) ADD_FAILURE() << failure;
  }
  EXPECT_EQ(failed, 0);

  const auto [status, detail] = send("GET", "/api/boards/" + boardId + "/full", "");
  ASSERT_EQ(status, 200);
  std::set<std::string> titles;
  for (const json& card : detail["cards"]) titles.insert(card["title"].get<std::string>());
  // Every title is unique, from k0-0 to k199-48, so the set holds 200 * 50 / 2 = 5000 entries only
  // if no write was lost.
  EXPECT_EQ(titles.size(), static_cast<std::size_t>(clients * requests / 2));
  // The last write of the last client: j runs to 49 and only even rounds write.
  EXPECT_TRUE(titles.count("k199-48"));
}

TEST_F(PeerHttpTest, StoppingClosesIdleKeptAliveConnections) {
  peer::PeerOptions slow = options();
  // The options carry the port that the fixture's peer is already using; 0 lets the system choose
  // a free one.
  slow.port = 0;
  slow.keepAliveSeconds = 600;
  peer::Peer lingering(slow);
  lingering.start();
  httplib::Client client("127.0.0.1", lingering.port());
  client.set_keep_alive(true);
  ASSERT_TRUE(client.Get("/downloads/version.json"));
  // The client now holds an idle connection that the peer would keep for ten minutes.
  auto stopped = std::async(std::launch::async, [&] { lingering.stop(); });
  // A stop that waited for the idle connection to expire would take up to 600 seconds, so 60 tells
  // the two apart with room for a slow machine.
  EXPECT_EQ(stopped.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

TEST(PeerProgramTest, TheDemoAccountSignsInAndSeesItsBoards) {
  // The constructor returns once the address and, because of --seed, the password have been
  // printed, or when the program ends or stays silent too long. The checks below tell these apart.
  PeerProgram program({QStringLiteral("--seed"), QStringLiteral("demo")});
  ASSERT_TRUE(program.address.startsWith(QStringLiteral("http://127.0.0.1:"))) << program.address.toStdString();
  EXPECT_EQ(program.email, QStringLiteral("demo@quorvel.test"));
  ASSERT_GE(program.password.size(), 10);

  Device device;
  device.signIn(program.email, program.password, program.address);
  const QList<Board> boards = await(device.repository().fetchBoards());
  ASSERT_EQ(boards.size(), 4);
  EXPECT_EQ(std::count_if(boards.begin(), boards.end(), [](const Board& b) { return b.role() == BoardRole::viewer; }),
            1);
  for (const Board& board : boards)
    EXPECT_FALSE(await(device.repository().fetchBoardDetail(board.id())).cards().isEmpty());
  // The project board has an archive and covers the peer serves itself, without credentials.
  const auto project = std::find_if(boards.begin(), boards.end(),
                                    [](const Board& b) { return b.name() == QStringLiteral("Verbouwing"); });
  // find_if gives end() when the name is missing, and that must not be dereferenced below.
  ASSERT_NE(project, boards.end());
  const BoardDetail detail = await(device.repository().fetchBoardDetail(project->id()));
  EXPECT_GE(
      std::count_if(detail.lists().begin(), detail.lists().end(), [](const BoardList& l) { return l.archived(); }), 2);
  EXPECT_GE(
      std::count_if(detail.cards().begin(), detail.cards().end(), [](const QuorvelCard& c) { return c.archived(); }),
      3);
  int covers = 0;
  for (const QuorvelCard& card : detail.cards()) {
    // A card without a cover gives an empty URL, which fails the prefix test below and is skipped.
    const QUrl cover(card.coverImageUrl().value_or(QString()));
    if (!cover.toString().startsWith(program.address + QStringLiteral("/demo/covers/"))) continue;
    ++covers;
    httplib::Client client("127.0.0.1", cover.port());
    const auto reply = client.Get(cover.path().toStdString());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->get_header_value("Content-Type"), "image/png");
    // Data that cannot be read as PNG gives a null image of size 0 x 0, so the size check also
    // catches a broken picture.
    const QImage image = QImage::fromData(QByteArray::fromStdString(reply->body), "PNG");
    EXPECT_EQ(image.size(), QSize(560, 240)) << cover.toString().toStdString();
  }
  // Every picture cover of the demo is one of those: no tile shows a broken image.
  EXPECT_EQ(covers, 3);
  for (const Board& board : boards) {
    const BoardDetail detail = await(device.repository().fetchBoardDetail(board.id()));
    for (const QuorvelCard& card : detail.cards())
      if (card.coverImageUrl())
        EXPECT_TRUE(card.coverImageUrl()->startsWith(program.address + QStringLiteral("/demo/covers/")))
            << card.coverImageUrl()->toStdString();
  }
  // A board of the demo's own, shared with two others, with two open invitations.
  const auto shared = std::find_if(boards.begin(), boards.end(),
                                   [](const Board& b) { return b.name() == QStringLiteral("Zomervakantie"); });
  ASSERT_NE(shared, boards.end());
  EXPECT_EQ(shared->role(), BoardRole::owner);
  const QList<BoardMember> members = await(device.repository().fetchMembers(shared->id()));
  ASSERT_EQ(members.size(), 3);
  // Three members of whom two are not you, so the signed-in account is listed among them exactly
  // once.
  EXPECT_EQ(std::count_if(members.begin(), members.end(), [](const BoardMember& m) { return !m.isYou(); }), 2);
  EXPECT_EQ(await(device.repository().fetchInvites(shared->id())).size(), 2);
  // Words the search finds on more than one board.
  for (const auto& [words, label] :
       {std::pair<QString, std::optional<QString>>{QStringLiteral("offerte"), std::nullopt},
        {QString(), QStringLiteral("urgent")},
        {QStringLiteral("boeken"), std::nullopt}}) {
    SCOPED_TRACE(words.toStdString());
    // Collects board ids, not hits: two cards on the same board count as one.
    QSet<QString> onBoards;
    // The second query has no text and only a label, so a label alone must be enough to search by.
    for (const SearchHit& hit : await(device.repository().search({.text = words, .label = label})))
      onBoards.insert(hit.card().boardId());
    EXPECT_GE(onBoards.size(), 2);
  }
  // And a word that stands only in a checklist.
  const QList<SearchHit> packing = await(device.repository().search({.text = QStringLiteral("zonnebrand")}));
  ASSERT_EQ(packing.size(), 1);
  EXPECT_EQ(packing[0].card().card().title(), QStringLiteral("Koffers pakken"));
  EXPECT_EQ(await(device.repository().fetchInbox()).cardCount(), 14);
  EXPECT_EQ(await(device.repository().fetchCalendars()).size(), 2);
  EXPECT_EQ(await(device.repository().fetchTemplates()).size(), 3);
  EXPECT_FALSE(await(device.repository().fetchUpcoming()).isEmpty());
  // The real date and not the fixture's fixed one: the program runs as a process of its own and is
  // not given the tests' clock.
  const QDateTime today(QDate::currentDate(), QTime(0, 0));
  EXPECT_FALSE(await(device.repository().fetchEvents(today.addDays(-3), today.addDays(4))).isEmpty());
  // stop() gives -1 when the program had to be killed or crashed, so 0 means that it ended by
  // itself after SIGTERM.
  EXPECT_EQ(program.stop(), 0);
}

TEST(PeerProgramTest, ADataFileKeepsTheDemoAcrossRestartsWithANewPassword) {
  QTemporaryDir folder;
  const QString data = folder.filePath(QStringLiteral("demo.json"));
  QString firstPassword;
  {
    PeerProgram program({QStringLiteral("--seed"), QStringLiteral("demo"), QStringLiteral("--data"), data});
    firstPassword = program.password;
    Device device;
    device.signIn(program.email, program.password, program.address);
    // A fifth board that the demo data does not contain. Finding it after the restart shows that
    // the file was read and not replaced by a fresh demo.
    await(device.repository().createBoard(QStringLiteral("Nieuw"), QStringLiteral("#123456")));
    // The first program has to be gone before the second opens the same file. The destructor calls
    // stop() again, which then only returns the exit code.
    EXPECT_EQ(program.stop(), 0);
  }
  PeerProgram again({QStringLiteral("--seed"), QStringLiteral("demo"), QStringLiteral("--data"), data});
  EXPECT_NE(again.password, firstPassword);
  Device device;
  // A new device has no saved session, so this sign-in really depends on the new password.
  device.signIn(again.email, again.password, again.address);
  const QList<Board> boards = await(device.repository().fetchBoards());
  EXPECT_EQ(boards.size(), 5);
  // The covers it serves itself follow it to its new port.
  int covers = 0;
  for (const Board& board : boards) {
    const BoardDetail detail = await(device.repository().fetchBoardDetail(board.id()));
    for (const QuorvelCard& card : detail.cards()) {
      const QString cover = card.coverImageUrl().value_or(QString());
      if (cover.contains(QStringLiteral("/demo/covers/"))) {
        ++covers;
        // The stored boards were made while the program ran at its earlier address, so their cover
        // links must match the current one.
        EXPECT_TRUE(cover.startsWith(again.address + QStringLiteral("/demo/covers/"))) << cover.toStdString();
      }
    }
  }
  EXPECT_EQ(covers, 3);
  // Checked while the second program is still running: saving must leave no temporary or second
  // file beside the data file.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("demo.json")});
}

}  // namespace
}  // namespace quorvel::test
