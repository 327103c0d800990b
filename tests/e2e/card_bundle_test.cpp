#include "tests/e2e/bundle_run.h"
#include "tests/e2e/peer_fixture.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QThread>

namespace quorvel::test {
namespace {

QString cardBundleShot(const char* name) {
  QDir().mkpath(QStringLiteral(QUORVEL_TEST_OUTPUT_DIR));
  return QStringLiteral(QUORVEL_TEST_OUTPUT_DIR "/") + QString::fromUtf8(name);
}

// A board of the demo account's own with one card and one checklist item, in colours found
// nowhere else on the screen, so a click can find them.
constexpr const char* kCardBundleBoardColor = "#12c4a5";
constexpr const char* kCardBundleCoverColor = "#c4127a";

void addCardBundleBoard(peer::Peer& server, const std::string& email) {
  nlohmann::json state = server.state();
  std::string user;
  for (auto& [id, entry] : state["users"].items())
    if (entry.value("email", std::string()) == email) user = id;
  ASSERT_FALSE(user.empty());
  state["boards"]["b-e2e"] = {
      {"id", "b-e2e"},    {"name", "Schilderen"}, {"color", kCardBundleBoardColor},
      {"position", 90.0}, {"seq", 900001},        {"members", {{{"user_id", user}, {"role", "owner"}}}}};
  state["lists"]["l-e2e"] = {{"id", "l-e2e"},   {"board_id", "b-e2e"}, {"name", "Te doen"},
                             {"position", 0.0}, {"archived", false},   {"seq", 900002}};
  nlohmann::json card = state["cards"].begin().value();
  for (auto& [key, value] : card.items())
    if (key != "seq") value = nullptr;
  card.update({{"id", "c-e2e"},
               {"list_id", "l-e2e"},
               {"title", "Verf"},
               {"position", 0.0},
               {"completed", false},
               {"archived", false},
               {"cover_color", kCardBundleCoverColor},
               {"seq", 900003}});
  state["cards"]["c-e2e"] = card;
  state["items"]["i-e2e"] = {{"id", "i-e2e"}, {"card_id", "c-e2e"}, {"text", "Kwast kopen"},
                             {"done", false}, {"position", 0.0},    {"seq", 900004}};
  server.loadState(state);
}

// Polls the peer's stored data until `holds` says yes; false after the deadline.
bool cardBundleWaitForPeer(peer::Peer& server, const std::function<bool(const nlohmann::json&)>& holds) {
  QDeadlineTimer deadline(60000);
  while (!deadline.hasExpired()) {
    if (holds(server.state())) return true;
    QThread::msleep(50);
  }
  return false;
}

// How many pixels two pictures of the screen differ in.
int cardBundleChanged(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) n += (p[x] & 0xffffff) != (q[x] & 0xffffff);
  }
  return n;
}

// Waits until the screen has changed from `before` and then holds still but for a caret, as it
// does once a pop-up's transition has ended; false after the deadline.
bool cardBundleSettled(const BundleRun& run, const QImage& before) {
  constexpr int caret = 200;
  QDeadlineTimer deadline(60000);
  bool changed = false;
  std::optional<QImage> last;
  while (!deadline.hasExpired()) {
    const std::optional<QImage> now = run.screen();
    if (now && !changed) changed = cardBundleChanged(*now, before) > caret;
    if (now && changed && last && cardBundleChanged(*now, *last) <= caret) return true;
    last = now;
    QThread::msleep(200);
  }
  return false;
}

// Open a card, change its title with real keys, set a due date through the pickers and tick a
// checklist item: the peer keeps all three.
TEST_F(PeerTest, TheCardSheetChangesTheCardOnThePeer) {
  if (!BundleRun::available() || !BundleRun::canGiveInput()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const peer::DemoAccount demo = peer->seedDemo();
  addCardBundleBoard(*peer, demo.email);
  BundleRun run(QStringLiteral(QUORVEL_BUNDLE_PROGRAM), url(), QString::fromStdString(demo.email));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitForWindow());
  ASSERT_TRUE(run.focusWindow());
  ASSERT_TRUE(run.waitForCaret());
  ASSERT_TRUE(run.type(QString::fromStdString(demo.password)));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));

  std::optional<QPoint> tile;
  ASSERT_TRUE(run.waitForScreen([&](const QImage& screen) {
    tile = BundleRun::centreOf(screen, QColor(kCardBundleBoardColor));
    return tile.has_value();
  })) << "no board tile";
  ASSERT_TRUE(run.click(*tile));
  std::optional<QPoint> cover;
  ASSERT_TRUE(run.waitForScreen([&](const QImage& screen) {
    cover = BundleRun::centreOf(screen, QColor(kCardBundleCoverColor));
    return cover.has_value();
  })) << "no card tile";
  ASSERT_TRUE(run.click(*cover));
  // The sheet's first cover dot is the light palette's first board colour.
  const bool sheet =
      run.waitForScreen([](const QImage& screen) { return BundleRun::pixelsOf(screen, QColor(0xe0643c)) > 200; });
  run.screenshot(cardBundleShot("card-bundle-sheet.png"));
  ASSERT_TRUE(sheet) << "no card sheet; see card-bundle-sheet.png";

  // The sheet opens with the focus on its title.
  ASSERT_TRUE(run.key(QStringLiteral("ctrl+a")));
  ASSERT_TRUE(run.type(QStringLiteral("Verf bestellen")));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  EXPECT_TRUE(cardBundleWaitForPeer(
      *peer, [](const nlohmann::json& state) { return state["cards"]["c-e2e"]["title"] == "Verf bestellen"; }));

  // Title, "Geen cover", six colours, the image link, "+ label", then the due date's button.
  ASSERT_TRUE(run.key(QStringLiteral("Tab"), 10));
  const QDate today = QDate::currentDate();
  std::optional<QImage> before = run.screen();
  ASSERT_TRUE(before && run.key(QStringLiteral("Return")));
  const bool picker = cardBundleSettled(run, *before);
  run.screenshot(cardBundleShot("card-bundle-date.png"));
  ASSERT_TRUE(picker) << "no date picker; see card-bundle-date.png";
  // The picker opens on today, marked in the accent colour: a click on it and Enter choose it.
  const std::optional<QImage> shown = run.screen();
  ASSERT_TRUE(shown);
  std::optional<QPoint> day;
  for (int y = 0; y < shown->height() && !day; ++y)
    if (BundleRun::centreOf(*shown, QColor(0xe0643c), QRect(0, y, shown->width(), 1)))
      day = BundleRun::centreOf(*shown, QColor(0xe0643c), QRect(0, y, shown->width(), 40));
  ASSERT_TRUE(day) << "no day marked";
  ASSERT_TRUE(run.click(*day));
  before = run.screen();
  ASSERT_TRUE(before && run.key(QStringLiteral("Return")));
  ASSERT_TRUE(cardBundleSettled(run, *before)) << "no time picker";
  run.screenshot(cardBundleShot("card-bundle-time.png"));
  // Dismissing the time picker keeps 09:00.
  ASSERT_TRUE(run.key(QStringLiteral("Escape")));
  const bool due = cardBundleWaitForPeer(*peer, [&](const nlohmann::json& state) {
    const nlohmann::json& value = state["cards"]["c-e2e"]["due_date"];
    return value.is_string() &&
           QDateTime::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODateWithMs).toLocalTime() ==
               QDateTime(today, QTime(9, 0));
  });
  run.screenshot(cardBundleShot("card-bundle-due.png"));
  EXPECT_TRUE(due) << "no due date; see card-bundle-due.png";

  // Back to the title, then backwards past the archive, template, complete and focus buttons, the
  // new item's button and field and the item's delete button to its check box.
  ASSERT_TRUE(run.key(QStringLiteral("shift+Tab"), 10));
  ASSERT_TRUE(run.key(QStringLiteral("shift+Tab"), 8));
  ASSERT_TRUE(run.key(QStringLiteral("space")));
  const bool ticked =
      cardBundleWaitForPeer(*peer, [](const nlohmann::json& state) { return state["items"]["i-e2e"]["done"] == true; });
  run.screenshot(cardBundleShot("card-bundle-ticked.png"));
  EXPECT_TRUE(ticked) << "item not ticked; see card-bundle-ticked.png";
}

}  // namespace
}  // namespace quorvel::test
