#include "app/data/board_detail.h"
#include "app/data/inbox_info.h"
#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "tests/e2e/bundle_run.h"
#include "tests/e2e/demo_steps.h"
#include "tests/e2e/peer_fixture.h"
#include "tests/support/bundled_fonts.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFontMetrics>

#include <nlohmann/json.hpp>

#include <climits>
#include <csignal>
#include <cstdlib>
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

}  // namespace
}  // namespace quorvel::test
