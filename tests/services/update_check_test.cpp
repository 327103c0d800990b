/*
 * Checks the update check layer by layer: reading a manifest, fetching it over HTTP, fetching it
 * in a child process, and the providers on top. Most tests script a reply on a local TestServer
 * and await the result. A fetch has three endings: an offer, an empty result when there is nothing
 * to offer, and an UpdateCheckError when the check itself failed. The child tests start this same
 * test program again and look for its processes in /proc, so they need Linux.
 */
#include "app/services/update_manifest.h"
#include "app/services/update_service.h"
#include "app/state/update_providers.h"
#include "tests/support/await.h"
#include "tests/support/manual_timers.h"
#include "tests/support/test_server.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <functional>
#include <memory>
#include <string>

namespace quorvel {
namespace {

using test::ScriptedReply;
using test::TestServer;
using namespace std::chrono_literals;

// Keeps "nothing to offer" apart from "could not check": fetchUpdate returns an empty optional for
// the first and throws for the second.
enum class UpdateCheckOutcome { offered, none, failed };

// What an offered case must yield. The link goes through filled() just like the manifest body, so
// both name the same server.
struct Offer {
  std::string version;
  std::optional<std::string> notes;
  std::string link;  // "{base}" stands for the server address with its "/"
};

// The members after outcome have defaults, so most rows can stop there. basePath starts with "/"
// and has no slash at its end. A drip above zero also selects the short limit.
struct Case {
  const char* name;
  int status;
  // The manifest; "{base}" and "{port}" are filled in for the server under test.
  std::string body;
  UpdateCheckOutcome outcome;
  Offer offer = {};
  std::string basePath = "";
  std::chrono::milliseconds drip = 0ms;
};

// The port is known only once a server runs, so the tables hold placeholders until then. Both
// placeholders are 6 characters long, hence the fixed length. Each search starts again at the
// front, so a base that itself contained "{base}" would never finish.
std::string filled(std::string text, const std::string& base, int port) {
  for (auto at = text.find("{base}"); at != std::string::npos; at = text.find("{base}")) text.replace(at, 6, base);
  const std::string portText = std::to_string(port);
  for (auto at = text.find("{port}"); at != std::string::npos; at = text.find("{port}")) text.replace(at, 6, portText);
  return text;
}

// A manifest that is exactly `size` bytes long.
std::string paddedTo(std::size_t size) {
  // These are 27 bytes. The filler goes before the closing brace, where JSON allows blanks, so 64
  // KiB takes 65509 spaces and still parses. A size below 27 would wrap around in the subtraction.
  std::string body = R"({"build":2,"linux":"q.zip"})";
  body.insert(body.size() - 1, size - body.size(), ' ');
  return body;
}

// The running build is 1 in all these cases. A readable JSON object without a higher whole-number
// build or an acceptable link for this platform counts as none. A status other than 200, an
// oversized body or one that is no JSON object counts as failed. Without a usable version the
// build number serves as its text, so build 3 with version 1.2 as a number is offered as "3".
const Case kCases[] = {
    {"a newer build",
     200,
     R"({"build":2,"version":"1.1.0","notes":"  Sneller zoeken.\n","linux":"{base}downloads/q-1.1.0.zip",)"
     R"("windows":"{base}downloads/q-1.1.0-win.zip","extra":[1]})",
     UpdateCheckOutcome::offered,
     {"1.1.0", "Sneller zoeken.", "{base}downloads/q-1.1.0.zip"}},
    {"the same build", 200, R"({"build":1,"version":"1.0.0","linux":"{base}q.zip"})", UpdateCheckOutcome::none},
    {"an older build", 200, R"({"build":0,"linux":"{base}q.zip"})", UpdateCheckOutcome::none},
    {"the build as text", 200, R"({"build":"2","linux":"{base}q.zip"})", UpdateCheckOutcome::none},
    {"the build as a real number", 200, R"({"build":7.0,"linux":"{base}q.zip"})", UpdateCheckOutcome::none},
    {"no build", 200, R"({"linux":"{base}q.zip"})", UpdateCheckOutcome::none},
    {"a build beyond 64 bits", 200, R"({"build":18446744073709551615,"linux":"{base}q.zip"})",
     UpdateCheckOutcome::none},
    {"a relative link, no version",
     200,
     R"({"build":2,"linux":"downloads/q.zip"})",
     UpdateCheckOutcome::offered,
     {"2", std::nullopt, "{base}downloads/q.zip"}},
    {"a relative link under a server path",
     200,
     R"({"build":2,"linux":"q.zip","version":"1.1"})",
     UpdateCheckOutcome::offered,
     {"1.1", std::nullopt, "{base}q.zip"},
     "/quorvel"},
    {"a link from the root under a server path",
     200,
     R"({"build":2,"linux":"/q.zip"})",
     UpdateCheckOutcome::offered,
     {"2", std::nullopt, "http://127.0.0.1:{port}/q.zip"},
     "/quorvel"},
    {"the package of the other platform only", 200, R"({"build":2,"windows":"{base}q.zip"})", UpdateCheckOutcome::none},
    {"a link that is no text", 200, R"({"build":2,"linux":["{base}q.zip"]})", UpdateCheckOutcome::none},
    {"another host", 200, R"({"build":2,"linux":"http://localhost:{port}/q.zip"})", UpdateCheckOutcome::none},
    {"another host without a scheme", 200, R"({"build":2,"linux":"//example.org/q.zip"})", UpdateCheckOutcome::none},
    {"another port", 200, R"({"build":2,"linux":"http://127.0.0.1:1/q.zip"})", UpdateCheckOutcome::none},
    {"another scheme", 200, R"({"build":2,"linux":"https://127.0.0.1:{port}/q.zip"})", UpdateCheckOutcome::none},
    {"a script link", 200, R"j({"build":2,"linux":"javascript:alert(1)"})j", UpdateCheckOutcome::none},
    {"a link with user information", 200, R"({"build":2,"linux":"http://me@127.0.0.1:{port}/q.zip"})",
     UpdateCheckOutcome::none},
    {"blank notes",
     200,
     R"({"build":2,"version":"1.1.0","notes":" \n\t ","linux":"q.zip"})",
     UpdateCheckOutcome::offered,
     {"1.1.0", std::nullopt, "{base}q.zip"}},
    {"a version that is no text",
     200,
     R"({"build":3,"version":1.2,"notes":5,"linux":"q.zip"})",
     UpdateCheckOutcome::offered,
     {"3", std::nullopt, "{base}q.zip"}},
    {"a body of exactly 64 KiB",
     200,
     paddedTo(64 * 1024),
     UpdateCheckOutcome::offered,
     {"2", std::nullopt, "{base}q.zip"}},
    {"status 404", 404, R"({"build":2,"linux":"q.zip"})", UpdateCheckOutcome::failed},
    {"status 500", 500, R"({"build":2,"linux":"q.zip"})", UpdateCheckOutcome::failed},
    {"status 204", 204, "", UpdateCheckOutcome::failed},
    {"a body that is not JSON", 200, "<html>Niet gevonden</html>", UpdateCheckOutcome::failed},
    {"a JSON array", 200, R"([{"build":2,"linux":"q.zip"}])", UpdateCheckOutcome::failed},
    {"bytes that are not UTF-8", 200, "{\"build\":2,\"linux\":\"q.zip\",\"notes\":\"\xff\"}",
     UpdateCheckOutcome::failed},
    {"a body over 64 KiB", 200, paddedTo(64 * 1024 + 1), UpdateCheckOutcome::failed},
    {"a reply that drips past the limit",
     200,
     R"({"build":2,"linux":"q.zip"})",
     UpdateCheckOutcome::failed,
     {},
     "",
     20ms},
};

// The limit of the dripping case; the others finish long before the usual one.
constexpr auto kShortLimit = 300ms;

TEST(UpdateCheck, ReadsTheManifestOfTheServer) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestServer server;
    // Ends in "/" for the expected links, while fetchUpdate gets the address without it. With
    // "/quorvel" a link "q.zip" must become "/quorvel/q.zip", and "/q.zip" must drop the path.
    const std::string base = server.baseUrl().toStdString() + c.basePath + "/";
    ScriptedReply reply = ScriptedReply::json(c.status, filled(c.body, base, server.port()));
    reply.drip = c.drip;
    // The manifest lies in downloads/, yet its relative links count from the server address:
    // "downloads/q.zip" does not become "downloads/downloads/q.zip".
    server.on("GET", c.basePath + "/downloads/version.json", reply);
    const QString baseUrl = server.baseUrl() + QString::fromStdString(c.basePath);
    const auto limit = c.drip.count() > 0 ? kShortLimit : kUpdateCheckLimit;

    std::optional<UpdateInfo> info;
    UpdateCheckOutcome outcome = UpdateCheckOutcome::none;
    try {
      info = test::await(fetchUpdate(baseUrl, nullptr, 1, limit));
      outcome = info ? UpdateCheckOutcome::offered : UpdateCheckOutcome::none;
    } catch (const UpdateCheckError&) {
      outcome = UpdateCheckOutcome::failed;
    }
    EXPECT_EQ(outcome, c.outcome);
    // Both conditions are needed: an unexpected offer has already failed above, and its case has
    // no offer to compare with.
    if (info && c.outcome == UpdateCheckOutcome::offered) {
      EXPECT_GT(info->build, 1);
      EXPECT_EQ(info->version.toStdString(), c.offer.version);
      // Compared as optionals, so that blank notes must come out absent and not as empty text.
      EXPECT_EQ(info->notes ? std::optional(info->notes->toStdString()) : std::nullopt, c.offer.notes);
      EXPECT_EQ(info->downloadUrl.toString().toStdString(), filled(c.offer.link, base, server.port()));
    }
    // What the program itself calls never fails: every failure is no offer.
    if (c.outcome != UpdateCheckOutcome::offered && c.drip.count() == 0) {
      // The dripping case is left out because this call passes no limit of its own and so could
      // not use the short one.
      EXPECT_EQ(test::await(checkForUpdate(baseUrl, nullptr, 1)), std::nullopt);
    }

    const auto requests = server.requests();
    // Guards the indexing below. The exact number is not checked, as checkForUpdate may have added
    // a second request.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, c.basePath + "/downloads/version.json");
    EXPECT_FALSE(requests[0].hasHeader("Authorization"));
  }
}

TEST(UpdateCheck, AServerThatIsNotThereIsAFailedCheck) {
  std::uint16_t port = 0;
  {
    // Started only to obtain a port number; the server is gone at the closing brace, so the
    // address is well formed but should have no listener.
    TestServer gone;
    port = std::uint16_t(gone.port());
  }
  const QString baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
  EXPECT_THROW(test::await(fetchUpdate(baseUrl, nullptr, 1)), UpdateCheckError);
  EXPECT_EQ(test::await(checkForUpdate(baseUrl, nullptr, 1)), std::nullopt);
  // An address that cannot be used must end in the same error type as a refused connection, so
  // callers need one handler.
  EXPECT_THROW(test::await(fetchUpdate(QStringLiteral("geen adres"), nullptr, 1)), UpdateCheckError);
}

TEST(UpdateManifest, KeepsToTheSchemeHostAndPortOfTheServer) {
  // Host names ignore case, so the capitals here must not matter. An explicit 443 is the default
  // port of https and therefore the same origin.
  const QUrl base(QStringLiteral("https://Updates.Example.org/"));
  struct Row {
    const char* link;
    std::optional<QString> offered;
  };
  // The host must match as a whole, as one row merely begins with the right name. The user
  // information row has an empty user name and only a password, so looking at the name alone would
  // not do. "../.." cannot climb above the root and ends there.
  const Row rows[] = {
      {"https://UPDATES.example.ORG/q.zip", "https://updates.example.org/q.zip"},
      {"https://updates.example.org:443/q.zip", "https://updates.example.org:443/q.zip"},
      {"https://updates.example.org:8443/q.zip", std::nullopt},
      {"http://updates.example.org/q.zip", std::nullopt},
      {"https://:secret@updates.example.org/q.zip", std::nullopt},
      {"https://updates.example.org.evil.test/q.zip", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"../../q.zip", "https://updates.example.org/q.zip"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.link);
    // The link is pasted in without escaping, so a row must not contain quotes or backslashes.
    const std::string body = std::string(R"({"build":9,"windows":")") + row.link + R"("})";
    // The platform key is an argument here, so the "windows" entry can be tested on any system.
    const auto info = readUpdateManifest(QByteArray::fromStdString(body), base, 1, QStringLiteral("windows"));
    EXPECT_EQ(info ? std::optional(info->downloadUrl.toString()) : std::nullopt, row.offered);
  }
  // Each platform reads its own key only.
  EXPECT_EQ(readUpdateManifest(R"({"build":9,"windows":"q.zip"})", base, 1, QStringLiteral("linux")), std::nullopt);
}

TEST(UpdateCheck, FollowsARedirectOnlyWithinTheServersOrigin) {
  TestServer server;
  // Both servers share the host and differ only in port, which is enough to make this another
  // origin.
  TestServer elsewhere;
  const std::string manifest = R"({"build":2,"version":"1.1.0","linux":"q.zip"})";
  ScriptedReply moved = ScriptedReply::json(302, "");
  moved.headers = {{"Location", server.baseUrl().toStdString() + "/v2/downloads/version.json"}};
  server.on("GET", "/downloads/version.json", moved);
  server.on("GET", "/v2/downloads/version.json", ScriptedReply::json(200, manifest));
  const auto same = test::await(fetchUpdate(server.baseUrl(), nullptr, 1));
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->version, "1.1.0");

  TestServer redirecting;
  ScriptedReply away = ScriptedReply::json(302, "");
  away.headers = {{"Location", elsewhere.baseUrl().toStdString() + "/downloads/version.json"}};
  redirecting.on("GET", "/downloads/version.json", away);
  elsewhere.on("GET", "/downloads/version.json", ScriptedReply::json(200, manifest));
  EXPECT_THROW(test::await(fetchUpdate(redirecting.baseUrl(), nullptr, 1)), UpdateCheckError);
  // Zero requests show that the redirect was not followed at all, instead of being rejected after
  // the reply came in.
  EXPECT_EQ(elsewhere.requestCount(), 0u);
}

// The two limits act differently: a version over 32 characters drops the whole offer, while notes
// over 4000 are shortened and the offer stays.
TEST(UpdateManifest, CapsTheVersionAndTheNotes) {
  const QUrl base(QStringLiteral("https://updates.example.org/"));
  // A null QString leaves its key out of the manifest, so each call can test one field alone.
  auto read = [&](const QString& version, const QString& notes) {
    nlohmann::json manifest = {{"build", 9}, {"windows", "q.zip"}};
    if (!version.isNull()) manifest["version"] = version.toStdString();
    if (!notes.isNull()) manifest["notes"] = notes.toStdString();
    return readUpdateManifest(QByteArray::fromStdString(manifest.dump()), base, 1, QStringLiteral("windows"));
  };
  EXPECT_EQ(read(QString(32, QLatin1Char('9')), QString())->version.size(), 32);
  EXPECT_EQ(read(QString(33, QLatin1Char('9')), QString()), std::nullopt);
  EXPECT_EQ(read(QString::fromUtf8("\u202E") + QString(20000, QLatin1Char('x')), QString()), std::nullopt);
  EXPECT_EQ(*read(QString(), QString(4000, QLatin1Char('n')))->notes, QString(4000, QLatin1Char('n')));
  const QString cut = *read(QString(), QString(20000, QLatin1Char('n')))->notes;
  // The ellipsis counts towards the 4000, so 3999 characters of text remain before it. Notes of
  // exactly 4000 keep their full text without a mark.
  EXPECT_EQ(cut.size(), 4000);
  EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
}

// The processes whose parent is this test program, running or ended and not yet reaped.
std::vector<int> childProcesses() {
  std::vector<int> children;
  const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
  for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool isPid = false;
    const int pid = name.toInt(&isPid);
    QFile stat(QStringLiteral("/proc/%1/stat").arg(name));
    // /proc also lists names that are no process, and a process can end between the listing and
    // the open; both are passed over.
    if (!isPid || !stat.open(QIODevice::ReadOnly)) continue;
    // "pid (name) state ppid ...", where the name may hold blanks and parentheses.
    const QByteArray line = stat.readAll();
    // Cutting after the last ")" and its blank leaves the state first and the parent second: "12
    // (a b) S 7" gives "S" and "7". If the process vanished and the read is empty, one empty field
    // remains and the size check below skips it.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields[1] == self) children.push_back(pid);
  }
  return children;
}

// The check as the program makes it: this test program started as its own child, which only fetches.
std::unique_ptr<QProcess> ownChild() {
  // Only the program is set; starting it is left to fetchUpdateInChild, which gets a plain
  // pointer. The caller stays the owner and has to keep the process object until the check has
  // ended.
  auto child = std::make_unique<QProcess>();
  child->setProgram(QCoreApplication::applicationFilePath());
  return child;
}

TEST(UpdateCheckInChild, OffersWhatTheChildFetchedAndNothingWhenItFails) {
  const Case cases[] = {
      {"a newer build",
       200,
       R"({"build":2,"version":"1.1.0","notes":" Sneller. ","linux":"{base}q.zip"})",
       UpdateCheckOutcome::offered,
       {"1.1.0", "Sneller.", "{base}q.zip"}},
      {"a body of exactly 64 KiB",
       200,
       paddedTo(64 * 1024),
       UpdateCheckOutcome::offered,
       {"2", std::nullopt, "{base}q.zip"}},
      {"the same build", 200, R"({"build":1,"linux":"q.zip"})", UpdateCheckOutcome::none},
      {"status 500", 500, R"({"build":2,"linux":"q.zip"})", UpdateCheckOutcome::failed},
      {"a body over 64 KiB", 200, paddedTo(64 * 1024 + 1), UpdateCheckOutcome::failed},
      {"a body that is not JSON", 200, "<html>Niet gevonden</html>", UpdateCheckOutcome::failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server;
    const std::string base = server.baseUrl().toStdString() + "/";
    server.on("GET", "/downloads/version.json", ScriptedReply::json(c.status, filled(c.body, base, server.port())));
    // Declared after the server, so the process object is destroyed before the server it talks to.
    const auto child = ownChild();
    std::optional<UpdateInfo> info;
    UpdateCheckOutcome outcome = UpdateCheckOutcome::none;
    try {
      info = test::await(fetchUpdateInChild(server.baseUrl(), child.get(), 1));
      outcome = info ? UpdateCheckOutcome::offered : UpdateCheckOutcome::none;
    } catch (const UpdateCheckError&) {
      outcome = UpdateCheckOutcome::failed;
    }
    EXPECT_EQ(outcome, c.outcome);
    if (info) {
      EXPECT_EQ(info->version.toStdString(), c.offer.version);
      EXPECT_EQ(info->notes ? std::optional(info->notes->toStdString()) : std::nullopt, c.offer.notes);
      EXPECT_EQ(info->downloadUrl.toString().toStdString(), filled(c.offer.link, base, server.port()));
    }
    // Exactly one request: the parent must not fetch the manifest a second time itself.
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/downloads/version.json");
    // Holds for failed cases too. An ended child that was not reaped would still be listed, so the
    // check has to clean up before its result arrives.
    EXPECT_TRUE(childProcesses().empty());
  }
}

TEST(UpdateCheckInChild, AChildThatCannotStartIsAFailedCheck) {
  QProcess child;
  // A path beside the test program where no executable is expected, so the failure comes from the
  // start itself and not from the network.
  child.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("geen-programma")));
  EXPECT_THROW(test::await(fetchUpdateInChild(QStringLiteral("http://127.0.0.1:1"), &child, 1)), UpdateCheckError);
  EXPECT_TRUE(childProcesses().empty());
}

TEST(UpdateCheckInChild, AChildThatHasNotAnsweredAtTheLimitIsKilled) {
  TestServer server;
  ScriptedReply held = ScriptedReply::json(200, R"({"build":2,"linux":"q.zip"})");
  // The closed gate holds the reply back, so the child cannot finish by itself while the timers
  // are moved.
  held.gate = std::make_shared<test::ReplyGate>();
  server.on("GET", "/downloads/version.json", held);
  test::ManualTimers timers;
  const auto child = ownChild();
  auto check = fetchUpdateInChild(server.baseUrl(), child.get(), 1, kUpdateCheckLimit, &timers);
  // Time may move only once the child has started and its request has arrived; otherwise the limit
  // could hit a child that is still starting.
  test::waitUntil([&] { return server.heldRequests() == 1; });
  timers.advance(kUpdateCheckLimit - 1ms);
  // Gives a kill that came too early the chance to take effect before the child is counted. One
  // millisecond short of the limit it must still run.
  QCoreApplication::processEvents();
  EXPECT_EQ(childProcesses().size(), 1u);
  timers.advance(1ms);
  EXPECT_THROW(test::await(std::move(check)), UpdateCheckError);
  // Killed at the limit, not ended on its own.
  EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);
  EXPECT_TRUE(childProcesses().empty());
  server.stop();
}

// The holders the program uses: the build number of the version information decides whether a
// request is made at all.
class UpdateHolders : public ::testing::Test {
protected:
  // The lambdas copy the version and the address, because the container keeps them after this call
  // has returned.
  void run(const QString& productVersion) {
    container.overrideWith(appVersionInfoProvider,
                           [productVersion](Ref&) { return parseProductVersion(productVersion); });
    container.overrideWith(updateServerUrlProvider, [url = server.baseUrl()](Ref&) { return url; });
  }

  // The container is declared last and so destroyed first, which ends its providers while the
  // server still exists.
  TestServer server;
  ProviderContainer container;
};

TEST_F(UpdateHolders, ABuildNumberThatIsNoNumberSendsNothing) {
  // Build 99 would be an offer for almost any running build, so reading a bad number as 0 would
  // show up.
  server.on("GET", "/downloads/version.json", ScriptedReply::json(200, R"({"build":99,"linux":"q.zip"})"));
  for (const char* version : {"1.0.0", "1.0.0+", "1.0.0+een", "1.0.0+1.5"}) {
    SCOPED_TRACE(version);
    // A new container for each version, so no earlier result can be reused.
    ProviderContainer scope;
    scope.overrideWith(appVersionInfoProvider, [version](Ref&) { return parseProductVersion(version); });
    scope.overrideWith(updateServerUrlProvider, [url = server.baseUrl()](Ref&) { return url; });
    EXPECT_EQ(test::await(scope.future(updateCheckProvider)), std::nullopt);
  }
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(UpdateHolders, ChecksTheBuiltInServerWithTheRunningBuild) {
  server.on("GET", "/downloads/version.json", ScriptedReply::json(200, R"({"build":3,"linux":"q.zip"})"));
  run(QStringLiteral("1.0.0+2"));
  const auto info = test::await(container.future(updateCheckProvider));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->build, 3);
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(UpdateHolders, AFailedCheckIsAFailureOfTheHolder) {
  server.on("GET", "/downloads/version.json", ScriptedReply::json(503, "{}"));
  run(QStringLiteral("1.0.0+2"));
  // The provider passes the error on, unlike checkForUpdate, so its readers can tell a failed
  // check from no offer.
  EXPECT_THROW(test::await(container.future(updateCheckProvider)), UpdateCheckError);
}

TEST_F(UpdateHolders, AHolderThatGoesTakesItsChildAlong) {
  ScriptedReply held = ScriptedReply::json(200, R"({"build":3,"linux":"q.zip"})");
  held.gate = std::make_shared<test::ReplyGate>();
  server.on("GET", "/downloads/version.json", held);
  // Held by pointer so that the test can destroy the container at a chosen moment, while the
  // request is still open.
  auto scope = std::make_unique<ProviderContainer>();
  scope->overrideWith(appVersionInfoProvider, [](Ref&) { return parseProductVersion(QStringLiteral("1.0.0+2")); });
  scope->overrideWith(updateServerUrlProvider, [url = server.baseUrl()](Ref&) { return url; });
  // Starts the check without waiting for its result, which would not come while the gate is
  // closed.
  scope->read(updateCheckProvider);
  test::waitUntil([&] { return server.heldRequests() == 1; });
  // The process id is taken now, since the container can no longer lead to the child after the
  // reset.
  const std::vector<int> running = childProcesses();
  ASSERT_EQ(running.size(), 1u);
  scope.reset();
  // Killed, not left to end on its own: waited for here without reaping it.
  siginfo_t end{};
  // waitid fails if the child was already reaped. The signal check is then skipped, and the wait
  // below still requires that the child is gone.
  if (waitid(P_PID, id_t(running[0]), &end, WEXITED | WNOWAIT) == 0) EXPECT_EQ(end.si_code, CLD_KILLED);
  // Reaping may happen a little after the kill, so this polls instead of checking once.
  test::waitUntil([] { return childProcesses().empty(); });
  server.stop();
}

TEST(AppVersionLine, ShowsTheBuildNumberOnlyWhenThereIsOne) {
  struct Row {
    const char* productVersion;
    const char* line;
  };
  // A "+" with nothing behind it counts as no build number, so "2.1.0+" is shown without empty
  // parentheses.
  for (const Row& row : {Row{"1.0.0+1", "1.0.0 (1)"}, Row{"1.0.0", "1.0.0"}, Row{"2.1.0+", "2.1.0"}}) {
    SCOPED_TRACE(row.productVersion);
    ProviderContainer container;
    container.overrideWith(appVersionInfoProvider, [version = QString::fromLatin1(row.productVersion)](Ref&) {
      return parseProductVersion(version);
    });
    EXPECT_EQ(test::await(container.future(appVersionProvider)), std::optional(QString::fromLatin1(row.line)));
  }
  // Version information that cannot be read gives an empty line, not an error for whoever shows
  // it.
  ProviderContainer unreadable;
  unreadable.overrideWith(appVersionInfoProvider, [](Ref&) -> AppVersionInfo { throw std::runtime_error("weg"); });
  EXPECT_EQ(test::await(unreadable.future(appVersionProvider)), std::nullopt);
}

}  // namespace
}  // namespace quorvel
