/*
 * Checks how CoverLoader gets a cover image from an address and what it answers when that fails.
 * An address has to pass the checks on scheme and network, is then fetched within limits on
 * redirects, size and time, decoded, and remembered in a cache; a failure on the way reaches the
 * caller as a null QImage, called broken here. A local test server plays scripted replies and
 * records requests, which tells a refusal beforehand from a failure afterwards. Time moves only
 * when a test advances the manual timers, and a ReplyGate holds a reply back to freeze a fetch
 * midway.
 */
#include "app/data/cover_loader.h"

#include "tests/support/await.h"
#include "tests/support/manual_timers.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/test_server.h"
#include "tests/support/wait_until.h"

#include <QBuffer>
#include <QColor>
#include <QHostAddress>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using test::ScriptedReply;

// With noise the pixels replace the fill colour. The generator has a fixed seed, so the same size
// gives the same pixels on each run, and random pixels hardly compress, which makes the file size
// follow the image size. The mask sets the top byte, the alpha of an opaque pixel.
std::string coverPng(QSize size, QColor color = QColor(0x3f, 0xa6, 0x6b), bool noise = false) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  if (noise) {
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, random.generate() | 0xff000000u);
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// The content type says PNG whatever the bytes are. Tests also pass HTML or cut-off data through
// here, so that the failure has to come from the decoding and not from the header.
ScriptedReply coverReply(std::string bytes) {
  ScriptedReply reply = ScriptedReply::json(200, std::move(bytes));
  reply.contentType = "image/png";
  return reply;
}

// The target goes into the header as it is given, so it can be relative, absolute or of another
// scheme.
ScriptedReply coverRedirect(const std::string& to, int status = 302) {
  ScriptedReply reply = ScriptedReply::json(status, "");
  reply.headers = {{"Location", to}};
  return reply;
}

class CoverLoaderTest : public ::testing::Test {
protected:
  QString at(const std::string& path) const { return server.baseUrl() + QString::fromStdString(path); }
  // Compares the whole path, so a redirect's source and its target are counted apart.
  std::size_t requestsTo(const std::string& path) const {
    std::size_t count = 0;
    for (const auto& request : server.requests()) count += request.path == path ? 1 : 0;
    return count;
  }
  // Blocks until the loader has answered; a null image means broken. Tests that must act while a
  // fetch is still under way use the loader's overload with a callback instead.
  QImage load(CoverLoader& with, const QString& address) { return test::await(with.load(address)); }
  QImage load(const QString& address) { return load(loader, address); }

  // The test server stands for the program's own server: its origin serves covers.
  CoverLoader::ServerAddress own() {
    // The base URL is read when the loader asks for it, not when the loader is made. The lambda
    // holds this, so a loader that uses it must not outlive the fixture.
    return [this] { return server.baseUrl(); };
  }

  // The order of these members matters: the loader is built from the timers and the server's
  // address, so it comes last and is destroyed first.
  test::TestServer server;
  test::ManualTimers timers;
  CoverLoader loader{timers, {}, own()};
};

TEST_F(CoverLoaderTest, OnlyHttpAndHttpsAddressesWithAHostMayBeFetched) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"http://127.0.0.1:8080/a.png", true},
      {"https://images.example.org/a.jpg", true},
      {"HTTPS://images.example.org/a.jpg", true},
      {"file:///etc/passwd", false},
      {"qrc:/assets/icon.png", false},
      {"data:image/png;base64,iVBORw0KGgo=", false},
      {"ftp://images.example.org/a.png", false},
      {"javascript:alert(1)", false},
      {"//images.example.org/a.png", false},
      {"http:///a.png", false},
      {"", false},
  };
  for (const auto& [address, fetchable] : cases) {
    SCOPED_TRACE(address);
    EXPECT_EQ(isFetchableCover(QUrl(QString::fromUtf8(address), QUrl::StrictMode)), fetchable);
  }
}

TEST_F(CoverLoaderTest, RefusedAddressesAreBrokenWithoutARequest) {
  const std::string port = std::to_string(server.port());
  // The data address carries a valid PNG, so it would give an image if its scheme were let
  // through. The addresses with a port point at the test server, where a stray HTTP request would
  // show up in the count.
  const std::vector<std::string> addresses = {
      "file:///etc/passwd",
      "qrc:/assets/icon.png",
      "data:image/png;base64," + QByteArray::fromStdString(coverPng({4, 4})).toBase64().toStdString(),
      "ftp://127.0.0.1:" + port + "/a.png",
      "//127.0.0.1:" + port + "/a.png",
      "geen adres",
      "",
  };
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    EXPECT_TRUE(load(QString::fromStdString(address)).isNull());
  }
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST(CoverAddress, OnlyPublicAddressesCountAsPublic) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"93.184.216.34", true},
      {"8.8.8.8", true},
      {"2606:4700::1111", true},
      {"127.0.0.1", false},
      {"127.255.0.9", false},
      {"10.1.2.3", false},
      {"172.16.0.1", false},
      {"172.31.255.255", false},
      {"172.32.0.1", true},
      {"192.168.1.10", false},
      {"169.254.169.254", false},
      {"100.64.0.1", false},
      {"0.0.0.0", false},
      {"224.0.0.1", false},
      {"255.255.255.255", false},
      {"198.18.0.1", false},
      {"192.0.2.1", false},
      {"::1", false},
      {"::", false},
      {"fe80::1", false},
      {"fd00::1", false},
      {"::ffff:127.0.0.1", false},
      {"::ffff:10.0.0.1", false},
      {"::ffff:93.184.216.34", true},
      {"64:ff9b::a00:1", false},
      {"ff02::1", false},
      {"2001:db8::1", false},
  };
  for (const auto& [address, isPublic] : cases) {
    EXPECT_EQ(isPublicAddress(QHostAddress(QString::fromLatin1(address))), isPublic) << address;
  }
}

TEST_F(CoverLoaderTest, AnAddressInTheOwnNetworkIsBrokenWithoutARequestUnlessItIsTheServersOrigin) {
  server.on("GET", "/a.png", coverReply(coverPng(QSize(8, 8))));
  // The same host on the server's own port is the server; any other port of it is not.
  const QString other =
      QStringLiteral("http://127.0.0.1:%1/a.png").arg(server.port() == 65535 ? 65534 : server.port() + 1);
  // This loader is given no server address, so nothing exempts the loopback address and even the
  // test server is refused.
  CoverLoader stranger(timers, {});
  EXPECT_TRUE(load(stranger, at("/a.png")).isNull());
  EXPECT_TRUE(load(other).isNull());
  EXPECT_TRUE(load(QStringLiteral("http://10.0.0.7/a.png")).isNull());
  EXPECT_TRUE(load(QStringLiteral("http://[::1]:%1/a.png").arg(server.port())).isNull());
  EXPECT_EQ(requestsTo("/a.png"), 0u);
  // The same address loads once the loader knows the server's origin, which shows that the zero
  // above came from a refusal and not from a reply that could not be used.
  EXPECT_FALSE(load(at("/a.png")).isNull());
  EXPECT_EQ(requestsTo("/a.png"), 1u);
}

TEST_F(CoverLoaderTest, ARedirectIntoTheOwnNetworkIsBroken) {
  server.on("GET", "/away", coverRedirect("http://192.168.0.1/a.png"));
  EXPECT_TRUE(load(at("/away")).isNull());
  // The one request shows that the fetch did start and that the redirect's target was what broke
  // it; passing the check on the first address is not enough.
  EXPECT_EQ(requestsTo("/away"), 1u);
}

TEST_F(CoverLoaderTest, AnImageIsFetchedAndDecoded) {
  server.on("GET", "/cover.png", coverReply(coverPng({32, 20}, QColor(0x12, 0x34, 0x56))));
  const QImage cover = load(at("/cover.png"));
  ASSERT_FALSE(cover.isNull());
  EXPECT_EQ(cover.size(), QSize(32, 20));
  // PNG is lossless, so the exact colour has to come back.
  EXPECT_EQ(cover.pixelColor(5, 5), QColor(0x12, 0x34, 0x56));
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
}

TEST_F(CoverLoaderTest, AReplyThatIsNoImageIsBroken) {
  // Noise keeps the file large, so cutting it in half loses real pixel data while the start still
  // looks like a PNG. The same intact bytes are sent with a 404 below, where the status alone has
  // to make the cover broken.
  const std::string png = coverPng({40, 40}, Qt::red, true);
  const std::vector<std::pair<std::string, ScriptedReply>> cases = {
      {"/text", coverReply("<html>geen plaatje</html>")},
      {"/empty", coverReply("")},
      {"/half", coverReply(png.substr(0, png.size() / 2))},
      {"/missing",
       [&] {
         ScriptedReply r = coverReply(png);
         r.status = 404;
         return r;
       }()},
      {"/failing", ScriptedReply::json(500, R"({"error":"kapot"})")},
      {"/redirect-without-location", ScriptedReply::json(302, "")},
  };
  for (const auto& [path, reply] : cases) {
    SCOPED_TRACE(path);
    server.on("GET", path, reply);
    EXPECT_TRUE(load(at(path)).isNull());
  }
}

TEST_F(CoverLoaderTest, AnImageOverTheByteLimitIsBrokenWhateverItsLengthSays) {
  const std::string big = coverPng({64, 64}, Qt::red, true);  // noise: no compression
  // Guards the test's own premise: if the file ever fell under the limit, the two refusals below
  // would no longer test it. 64 by 64 pixels of 3 random bytes are 12288 bytes before compression.
  ASSERT_GT(big.size(), 8000u);
  CoverLoader small(timers, {.maxBytes = 8000}, own());
  server.on("GET", "/announced.png", coverReply(big));
  ScriptedReply chunked = coverReply(big);
  chunked.chunk = 1000;
  server.on("GET", "/chunked.png", chunked);
  // 16 by 16 pixels are only 768 bytes of colour data, well under the limit. Sent in pieces as
  // well, it shows that the chunked reply above fails by its size and not by the way it is sent.
  ScriptedReply fits = coverReply(coverPng({16, 16}, Qt::red, true));
  fits.chunk = 100;
  server.on("GET", "/fits.png", fits);

  EXPECT_TRUE(load(small, at("/announced.png")).isNull());
  EXPECT_TRUE(load(small, at("/chunked.png")).isNull());
  EXPECT_EQ(load(small, at("/fits.png")).size(), QSize(16, 16));
  // The default limit is ten megabytes.
  EXPECT_EQ(CoverLoaderLimits{}.maxBytes, 10 * 1024 * 1024);
}

TEST_F(CoverLoaderTest, AnImageOverTheAllocationLimitIsNotDecoded) {
  // The limit is on the decoded size: 1024 by 1024 pixels of 4 bytes are 4 MB, over the 1 MB
  // allowed, while 256 by 256 take a quarter of a megabyte. The byte limit cannot catch the first,
  // since one flat colour compresses to a small file.
  CoverLoader strict(timers, {.allocationLimitMb = 1}, own());
  server.on("GET", "/huge.png", coverReply(coverPng({1024, 1024})));  // small file, 4 MB decoded
  server.on("GET", "/fine.png", coverReply(coverPng({256, 256})));
  EXPECT_TRUE(load(strict, at("/huge.png")).isNull());
  EXPECT_EQ(load(strict, at("/fine.png")).size(), QSize(256, 256));
}

TEST_F(CoverLoaderTest, RedirectsAreFollowedOnlyToHttpAddresses) {
  server.on("GET", "/elsewhere.png", coverReply(coverPng({8, 6})));
  const std::string dataUrl =
      "data:image/png;base64," + QByteArray::fromStdString(coverPng({8, 6})).toBase64().toStdString();
  const struct {
    std::string path;
    std::string location;
    bool shown;
  } cases[] = {
      {"/to-file", "file:///etc/passwd", false},
      {"/to-qrc", "qrc:/assets/icon.png", false},
      {"/to-data", dataUrl, false},
      {"/to-ftp", "ftp://127.0.0.1/a.png", false},
      {"/to-relative", "/elsewhere.png", true},
      {"/to-absolute", at("/elsewhere.png").toStdString(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Clearing makes the counts below belong to this case alone: the redirect, plus the target if
    // it is followed. The last two cases share a target and each expects a request for it, so an
    // image reached through a redirect is remembered under the address that was asked for, not
    // under the target.
    server.clearRequests();
    server.on("GET", c.path, coverRedirect(c.location));
    const QImage cover = load(at(c.path));
    EXPECT_EQ(!cover.isNull(), c.shown);
    EXPECT_EQ(requestsTo("/elsewhere.png"), c.shown ? 1u : 0u);
    EXPECT_EQ(server.requestCount(), c.shown ? 2u : 1u);
  }
}

TEST_F(CoverLoaderTest, ARedirectLoopEndsBroken) {
  server.on("GET", "/loop", coverRedirect("/loop", 307));
  EXPECT_TRUE(load(at("/loop")).isNull());
  // The first request is not a redirect, hence the one on top of the allowed number.
  EXPECT_EQ(requestsTo("/loop"), std::size_t(CoverLoaderLimits{}.maxRedirects + 1));
}

TEST_F(CoverLoaderTest, AnAddressIsFetchedOnceForEveryoneAndThenComesFromTheCache) {
  auto gate = std::make_shared<test::ReplyGate>();
  ScriptedReply held = coverReply(coverPng({10, 10}));
  held.gate = gate;
  server.on("GET", "/shared.png", held);
  QObject tile;
  std::vector<QSize> shown;
  for (int i = 0; i < 3; ++i)
    loader.load(at("/shared.png"), &tile, [&](const QImage& im) { shown.push_back(im.size()); });
  // Once the gate is reached the request is at the server and its answer is held back, so the
  // three loads are waiting on one unfinished fetch. Only then does the empty cache below say
  // anything.
  test::waitUntil([&] { return gate->reached(); });
  EXPECT_FALSE(loader.cached(at("/shared.png")).has_value());
  gate->release();
  test::waitUntil([&] { return shown.size() == 3; });
  EXPECT_EQ(shown, std::vector<QSize>(3, QSize(10, 10)));

  // A refresh asks again: answered at once, from memory.
  ASSERT_TRUE(loader.cached(at("/shared.png")).has_value());
  loader.load(at("/shared.png"), &tile, [&](const QImage& im) { shown.push_back(im.size()); });
  // No waiting here: the callback has to run inside load() itself when the image is in the cache.
  EXPECT_EQ(shown.size(), 4u);
  EXPECT_EQ(load(at("/shared.png")).size(), QSize(10, 10));
  EXPECT_EQ(requestsTo("/shared.png"), 1u);

  // A broken address is remembered as broken too.
  server.on("GET", "/bad.png", coverReply("kapot"));
  EXPECT_TRUE(load(at("/bad.png")).isNull());
  EXPECT_TRUE(load(at("/bad.png")).isNull());
  EXPECT_EQ(requestsTo("/bad.png"), 1u);
}

TEST_F(CoverLoaderTest, TheCacheKeepsOnlyWhatFitsItsBound) {
  // An image of 64 by 64 takes 16384 bytes at 4 bytes per pixel and the bound is 16484, so a
  // second one does not fit beside it. Storing b.png has to push out a.png, and asking for a.png
  // again costs a second request.
  CoverLoader tight(timers, {.cacheBytes = 64 * 64 * 4 + 100}, own());  // one image of 64 by 64
  server.on("GET", "/a.png", coverReply(coverPng({64, 64})));
  server.on("GET", "/b.png", coverReply(coverPng({64, 64})));
  load(tight, at("/a.png"));
  load(tight, at("/b.png"));
  EXPECT_FALSE(tight.cached(at("/a.png")).has_value());
  EXPECT_TRUE(tight.cached(at("/b.png")).has_value());
  load(tight, at("/a.png"));
  EXPECT_EQ(requestsTo("/a.png"), 2u);
}

TEST_F(CoverLoaderTest, NoCredentialsOrCookiesTravelWithACover) {
  ScriptedReply first = coverReply(coverPng({4, 4}));
  // The cookie is valid for the whole server, so a loader that kept cookies would send it along
  // with the next two requests.
  first.headers = {{"Set-Cookie", "sessie=geheim; Path=/"}};
  server.on("GET", "/first.png", first);
  server.on("GET", "/second.png", coverReply(coverPng({4, 4})));
  ScriptedReply locked = ScriptedReply::json(401, "");
  locked.headers = {{"WWW-Authenticate", R"(Basic realm="omslag")"}};
  server.on("GET", "/locked.png", locked);

  EXPECT_FALSE(load(at("/first.png")).isNull());
  EXPECT_FALSE(load(at("/second.png")).isNull());
  EXPECT_TRUE(load(at("/locked.png")).isNull());
  const auto requests = server.requests();
  // Exactly three: a second try at the locked address after its 401 would make four.
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& request : requests) {
    SCOPED_TRACE(request.path);
    EXPECT_FALSE(request.hasHeader("Authorization"));
    EXPECT_FALSE(request.hasHeader("Cookie"));
  }
}

TEST_F(CoverLoaderTest, AFetchOverTheTimeLimitIsBroken) {
  auto gate = std::make_shared<test::ReplyGate>();
  ScriptedReply held = coverReply(coverPng({4, 4}));
  held.gate = gate;
  server.on("GET", "/slow.png", held);
  QObject tile;
  std::optional<QImage> shown;
  loader.load(at("/slow.png"), &tile, [&](const QImage& im) { shown = im; });
  test::waitUntil([&] { return gate->reached(); });
  // One millisecond short of the limit nothing may have been answered. Events are processed before
  // the check, so that an answer already queued would be seen.
  timers.advance(CoverLoaderLimits{}.timeLimit - std::chrono::milliseconds(1));
  QCoreApplication::processEvents();
  EXPECT_FALSE(shown.has_value());
  timers.advance(std::chrono::milliseconds(1));
  test::waitUntil([&] { return shown.has_value(); });
  EXPECT_TRUE(shown->isNull());
}

// The fetch itself goes on without its widget: the image still has to reach the cache, and that is
// also the sign that the moment for the callback has passed. Events are processed once more before
// the count is checked, to catch a late call.
TEST_F(CoverLoaderTest, AWidgetGoneBeforeItsImageArrivesIsNotCalled) {
  auto gate = std::make_shared<test::ReplyGate>();
  ScriptedReply held = coverReply(coverPng({4, 4}));
  held.gate = gate;
  server.on("GET", "/late.png", held);
  auto tile = std::make_unique<QObject>();
  int calls = 0;
  loader.load(at("/late.png"), tile.get(), [&](const QImage&) { ++calls; });
  test::waitUntil([&] { return gate->reached(); });
  tile.reset();
  gate->release();
  test::waitUntil([&] { return loader.cached(at("/late.png")).has_value(); });
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0);
}

TEST_F(CoverLoaderTest, ALoaderThatGoesMidFetchAnswersBroken) {
  auto gate = std::make_shared<test::ReplyGate>();
  ScriptedReply held = coverReply(coverPng({4, 4}));
  held.gate = gate;
  server.on("GET", "/going.png", held);
  auto going = std::make_unique<CoverLoader>(timers, CoverLoaderLimits{}, own());
  QObject tile;
  // Empty means no answer yet, which a plain QImage could not tell from a null image as the
  // answer.
  std::optional<QImage> shown;
  going->load(at("/going.png"), &tile, [&](const QImage& im) { shown = im; });
  test::waitUntil([&] { return gate->reached(); });
  // The gate is still closed here, so the answer cannot come from the server. It has to come from
  // the loader's end, and whoever waits is told broken instead of being left waiting.
  going.reset();
  test::waitUntil([&] { return shown.has_value(); });
  EXPECT_TRUE(shown->isNull());
}

}  // namespace
}  // namespace quorvel
