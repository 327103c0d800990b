#include "app/data/board_detail.h"
#include "app/data/inbox_info.h"
#include "app/models/board.h"
#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "tests/e2e/bundle_run.h"
#include "tests/e2e/demo_steps.h"
#include "tests/e2e/peer_fixture.h"
#include "tests/support/bundled_fonts.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFontMetrics>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <optional>

namespace quorvel::test {
namespace {

// The demo board "Deze week" on the home.
const QColor kPausedBundleWeekBoard(0x5b8def);
// The light palette's accent.
const QColor kPausedBundleAccent(0xe0643c);

// The demo on the built peer program, without reminders (so no banner covers a page), from a data
// file it keeps: a program can be paused as a whole, which a server in a thread of the test cannot.
struct PausedBundlePeer {
  PausedBundlePeer() {
    const QString data = folder.filePath(QStringLiteral("peer.json"));
    {
      PeerProgram seeding({QStringLiteral("--seed"), QStringLiteral("demo"), QStringLiteral("--data"), data});
      email = seeding.email;
      password = seeding.password;
      seeding.stop();
    }
    QFile file(data);
    if (!file.open(QIODevice::ReadOnly)) return;
    nlohmann::json state = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    file.close();
    if (!state.is_object() || !state.contains("cards")) return;
    for (auto& [id, card] : state.at("cards").items()) card["remind_minutes_before"] = nullptr;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.write(QByteArray::fromStdString(state.dump()));
    file.close();
    program.emplace(QStringList{QStringLiteral("--data"), data});
  }
  ~PausedBundlePeer() {
    // A stopped program would not take the signal that ends it.
    if (program) resume();
  }
  bool running() const { return program && !program->address.isEmpty() && !password.isEmpty(); }
  // As kill -STOP and kill -CONT do: the connections stay open, nothing is answered meanwhile.
  void pause() { ::kill(pid_t(program->process.processId()), SIGSTOP); }
  void resume() { ::kill(pid_t(program->process.processId()), SIGCONT); }

  QTemporaryDir folder;
  QString email, password;
  std::optional<PeerProgram> program;
};

// How wide the message bar's text runs; none while no bar shows in the lower half of the screen.
std::optional<int> pausedBundleMessageWidth(const QImage& screen) {
  const QRgb ink = AppPalette::light().ink.rgb() & 0xffffff;
  const auto isInk = [&](int x, int y) { return (screen.pixel(x, y) & 0xffffff) == ink; };
  int top = -1, bottom = -1, left = INT_MAX, right = -1;
  for (int y = screen.height() / 2; y < screen.height(); ++y) {
    int count = 0, first = -1, last = -1;
    for (int x = 0; x < screen.width(); ++x) {
      if (!isInk(x, y)) continue;
      ++count;
      if (first < 0) first = x;
      last = x;
    }
    if (count < 200) continue;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (top < 0 || bottom - top < 30) return std::nullopt;
  int from = INT_MAX, to = -1;
  for (int y = top + 4; y <= bottom - 4; ++y) {
    for (int x = left + 14; x <= right - 14; ++x) {
      if (isInk(x, y)) continue;
      from = std::min(from, x);
      to = std::max(to, x);
    }
  }
  if (to < 0) return std::nullopt;
  return to - from + 1;
}

// The inbox cards of that title the server holds, as a second device reads them.
int pausedBundleInboxCards(Device& device, const QString& title) {
  const InboxInfo inbox = await(device.repository().fetchInbox());
  const BoardDetail detail = await(device.repository().fetchBoardDetail(inbox.boardId()));
  int found = 0;
  for (const QuorvelCard& card : detail.cards()) found += card.title() == title;
  return found;
}

// A suite of its own: the bundle runs take their time, and each suite has its own time limit.
class PausedPeerBundle : public ::testing::Test {};

// The person adds a card by quick add while the server is paused past the silence limit, and the
// server is resumed: what the message bar says is what the server holds. Said added, the server
// holds the card once; said not added, the same line added again is not made twice.
TEST_F(PausedPeerBundle, AQuickAddOverAPausedServerIsToldAsTheServerHoldsIt) {
  if (!BundleRun::available() || !BundleRun::canGiveInput()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  PausedBundlePeer server;
  ASSERT_TRUE(server.running());
  // A line with a time: its card is "Toegevoegd en ingepland", a text of another width than the
  // failure's.
  const QString line = QStringLiteral("Stille server morgen 9:00");
  const QString title = QStringLiteral("Stille server");

  loadTestFonts();
  const QFontMetrics body(textFont(TextStyle::body));
  const int added = body.horizontalAdvance(QStringLiteral("Toegevoegd en ingepland"));
  const int failed = body.horizontalAdvance(QStringLiteral("Toevoegen is niet gelukt."));
  ASSERT_GE(std::abs(added - failed), 6) << added << " " << failed;
  // The text whose width is nearest, within a few pixels of it.
  const auto says = [&](const std::optional<int>& width, int text) {
    const int other = text == added ? failed : added;
    return width && std::abs(*width - text) <= 2 && std::abs(*width - text) < std::abs(*width - other);
  };

  Device device;
  device.signIn(server.email, server.password, server.program->address);
  BundleRun run(QStringLiteral(QUORVEL_BUNDLE_PROGRAM), server.program->address, server.email);
  ASSERT_TRUE(signInToDemo(run, server.password, kPausedBundleWeekBoard));

  // The dialog's "Toevoegen" in the accent, in the middle of the screen.
  const auto dialogShown = [](const QImage& s) {
    const QRect middle(s.width() / 4, s.height() / 4, s.width() / 2, s.height() / 2);
    return BundleRun::pixelsOf(s.copy(middle), kPausedBundleAccent) > 1500;
  };
  std::optional<int> width;
  // A first line while the server answers: the inbox is loaded, so the paused one is sent.
  ASSERT_TRUE(run.key(QStringLiteral("i")) && run.waitForCaret()) << "no quick add dialog";
  ASSERT_TRUE(run.type(QStringLiteral("Eerst morgen 9:00")) && run.key(QStringLiteral("Return")));
  ASSERT_TRUE(run.waitForScreen([&](const QImage& s) { return says(pausedBundleMessageWidth(s), added); }));
  ASSERT_TRUE(run.waitForScreen([&](const QImage& s) { return !pausedBundleMessageWidth(s); }));

  server.pause();
  ASSERT_TRUE(run.key(QStringLiteral("i")) && run.waitForCaret()) << "no quick add dialog";
  ASSERT_TRUE(run.type(line) && run.key(QStringLiteral("Return")));
  ASSERT_TRUE(run.waitForScreen([&](const QImage& s) { return !dialogShown(s); })) << "the dialog did not close";
  // The program's own silence limit has to run out; its read-back then meets the resumed server.
  QThread::sleep(35);
  server.resume();
  // Added, the bar says so; not added, the dialog comes back with the line.
  bool back = false;
  const bool told = run.waitForScreen([&](const QImage& s) {
    width = pausedBundleMessageWidth(s);
    back = dialogShown(s);
    return back || says(width, added);
  });
  run.screenshot(e2eShot("paused-bundle-quick-add.png"));
  ASSERT_TRUE(told) << "no outcome (text " << width.value_or(-1) << " px wide); see paused-bundle-quick-add.png";

  if (back) {
    // The paused request reaches the server once it runs again; then the line is sent again.
    QDeadlineTimer deadline(60000);
    while (pausedBundleInboxCards(device, title) == 0 && !deadline.hasExpired()) QThread::msleep(200);
    ASSERT_TRUE(run.waitForCaret());
    ASSERT_TRUE(run.key(QStringLiteral("Return")));
    const bool again = run.waitForScreen([&](const QImage& s) {
      width = pausedBundleMessageWidth(s);
      return !dialogShown(s) && says(width, added);
    });
    run.screenshot(e2eShot("paused-bundle-quick-add-again.png"));
    ASSERT_TRUE(again) << "not added the second time (text " << width.value_or(-1)
                       << " px wide); see paused-bundle-quick-add-again.png";
  } else {
    // Said added: the server holds it already.
    EXPECT_EQ(pausedBundleInboxCards(device, title), 1);
  }
  EXPECT_EQ(pausedBundleInboxCards(device, title), 1);
}

// The card of that title on any board of the account, as a second device finds it.
std::optional<QString> pausedBundleCardId(Device& device, const QString& title) {
  for (const Board& board : await(device.repository().fetchBoards())) {
    const BoardDetail detail = await(device.repository().fetchBoardDetail(board.id()));
    for (const QuorvelCard& card : detail.cards())
      if (card.title() == title) return card.id();
  }
  return std::nullopt;
}

// The light palette's page colour, and the covers of the card sheet.
const QColor kPausedBundlePage(0xf7f2ec);
constexpr QRgb kPausedBundleCoverDots[] = {0xe0643c, 0xd9a441, 0x6e8b6b, 0x5f7ea6, 0x8b6ca8, 0xb5603f};

// "Stoppen" on the focus page: the rightmost text in the accent on the row of its buttons, below
// the middle of the screen.
std::optional<QPoint> pausedBundleStopButton(const QImage& s) {
  const QRgb accent = kPausedBundleAccent.rgb() & 0xffffff;
  std::optional<QPoint> right;
  for (int y = s.height() / 2; y < s.height() * 3 / 4; ++y)
    for (int x = 0; x < s.width(); ++x)
      if ((s.pixel(x, y) & 0xffffff) == accent && (!right || x > right->x())) right = QPoint(x, y);
  if (!right) return std::nullopt;
  return *right - QPoint(20, 0);
}

// The focus page is gone once its page colour no longer covers the window (its buttons may be
// greyed while it waits, so the accent does not tell).
bool pausedBundleFocusGone(const QImage& s) {
  return BundleRun::pixelsOf(s, kPausedBundlePage) <= s.width() * s.height() * 9 / 10;
}

bool pausedBundleFocusPage(const QImage& s) {
  return BundleRun::pixelsOf(s, kPausedBundlePage) > s.width() * s.height() * 9 / 10 &&
         BundleRun::pixelsOf(s, kPausedBundleAccent) > 2000;
}

// Its own suite too, for its own time limit.
class PausedFocusBundle : public ::testing::Test {};

// A focus session of 20 minutes is stopped while the server is paused past the silence limit, and
// the server is resumed: the card's recorded time grows by the session once, whether the stop was
// told as saved or had to be tried again.

TEST_F(PausedFocusBundle, AFocusStopOverAPausedServerStoresTheSessionOnce) {
  if (!BundleRun::available() || !BundleRun::canGiveInput()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  PausedBundlePeer server;
  ASSERT_TRUE(server.running());
  Device device;
  device.signIn(server.email, server.password, server.program->address);
  const std::optional<QString> cardId = pausedBundleCardId(device, QStringLiteral("Rapport Q1 afronden"));
  ASSERT_TRUE(cardId);
  const int spentBefore = await(device.repository().fetchSpentSeconds(*cardId));

  const qint64 started = QDateTime::currentMSecsSinceEpoch() - 20 * 60 * 1000;
  const nlohmann::json session = {
      {"cardId", cardId->toStdString()}, {"startedAt", started}, {"accumulatedMs", 0}, {"runningSince", started}};
  const QString folded = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  BundleRun run(QStringLiteral(QUORVEL_BUNDLE_PROGRAM), server.program->address, server.email,
                {{QStringLiteral("briefing_folded_on"), folded},
                 {QStringLiteral("focus_session"), QString::fromStdString(session.dump())}});
  ASSERT_TRUE(signInToDemo(run, server.password, kPausedBundleWeekBoard));
  const std::optional<QPoint> bar = todayTimelineBlock(run, kPausedBundleWeekBoard, "paused-focus-today.png");
  ASSERT_TRUE(bar) << "no timeline block; see paused-focus-today.png";
  ASSERT_TRUE(run.click(*bar + QPoint(40, 12)));
  const bool sheet = run.waitForScreen([](const QImage& s) {
    return std::all_of(std::begin(kPausedBundleCoverDots), std::end(kPausedBundleCoverDots),
                       [&](QRgb dot) { return BundleRun::pixelsOf(s, QColor(dot)) > 200; });
  });
  ASSERT_TRUE(sheet) << "no card sheet";
  // "Verder met focus", four stops before the sheet's title.
  ASSERT_TRUE(run.key(QStringLiteral("shift+Tab"), 4));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  ASSERT_TRUE(run.waitForScreen(pausedBundleFocusPage));
  // Still again after its opening motion.
  std::optional<QPoint> stop;
  int same = 0;
  ASSERT_TRUE(run.waitForScreen([&](const QImage& s) {
    const std::optional<QPoint> found = pausedBundleStopButton(s);
    same = found && found == stop ? same + 1 : 0;
    stop = found;
    return same >= 3;
  }));

  server.pause();
  const qint64 firstStop = QDateTime::currentMSecsSinceEpoch();
  ASSERT_TRUE(run.click(*stop));
  // The program's own silence limit has to run out; its look at what is stored then meets the
  // resumed server.
  QThread::sleep(35);
  server.resume();
  const auto grown = [&] { return await(device.repository().fetchSpentSeconds(*cardId)) > spentBefore; };
  QDeadlineTimer deadline(60000);
  while (!grown() && !deadline.hasExpired()) QThread::msleep(200);
  ASSERT_TRUE(grown()) << "the paused stop never reached the server";
  // Told as not saved, the focus page stays: "Stoppen" again stores only what is not stored yet.
  const bool closed = run.waitForScreen(pausedBundleFocusGone, 20000);
  if (!closed) {
    run.screenshot(e2eShot("paused-focus-not-saved.png"));
    ASSERT_TRUE(run.click(*stop));
    ASSERT_TRUE(run.waitForScreen(pausedBundleFocusGone)) << "the second stop did not end the session";
  }
  const qint64 ended = QDateTime::currentMSecsSinceEpoch();
  run.screenshot(e2eShot("paused-focus-ended.png"));
  const int spent = await(device.repository().fetchSpentSeconds(*cardId));
  // The session once: from its start to one of the stops, not twice that.
  EXPECT_GE(spent - spentBefore, (firstStop - started) / 1000 - 2);
  EXPECT_LE(spent - spentBefore, (ended - started) / 1000 + 2);
}

}  // namespace
}  // namespace quorvel::test
