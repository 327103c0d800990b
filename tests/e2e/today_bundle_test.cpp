#include "tests/e2e/bundle_run.h"
#include "tests/e2e/peer_fixture.h"

#include <QDateTime>

namespace quorvel::test {
namespace {

// The demo board "Deze week" paints the 3 px bar at the left of its blocks in this colour.
const QColor kWeekBoard(0x5b8def);

// The top left of the highest timeline block of the colour at least an hour long: a bar exactly
// 3 px wide and 50 px high (the arc's beads of the same colour are round, so none is such a bar).
std::optional<QPoint> blockBar(const QImage& screen, QColor color) {
  const auto is = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < screen.width() && y < screen.height() &&
           (screen.pixel(x, y) & 0xffffff) == (color.rgb() & 0xffffff);
  };
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) {
      if (!is(x, y) || is(x - 1, y) || !is(x + 2, y) || is(x + 3, y)) continue;
      bool bar = true;
      for (int dy = 1; dy < 50 && bar; ++dy) bar = is(x, y + dy) && is(x + 2, y + dy) && !is(x + 3, y + dy);
      if (bar) return QPoint(x, y);
    }
  }
  return std::nullopt;
}

std::optional<nlohmann::json> cardTitled(const nlohmann::json& state, const std::string& title) {
  for (const auto& [id, card] : state.at("cards").items()) {
    if (card.value("title", std::string()) == title) return card;
  }
  return std::nullopt;
}

qint64 startOf(const nlohmann::json& card) {
  return QDateTime::fromString(QString::fromStdString(card.at("start_at").get<std::string>()), Qt::ISODate)
      .toMSecsSinceEpoch();
}

QString todayShot(const char* name) {
  QDir().mkpath(QStringLiteral(QUORVEL_TEST_OUTPUT_DIR));
  return QStringLiteral(QUORVEL_TEST_OUTPUT_DIR "/") + QString::fromUtf8(name);
}

// Signed in on the demo, a person opens "Vandaag" from the home's header, scrolls the timeline to
// its top, holds the 90-minute block of the week board until it lifts and drags it one hour down:
// the peer's card starts an hour later and keeps its 90 minutes.
TEST_F(PeerTest, MovingATimelineBlockOneHourLaterMovesTheCardOnThePeer) {
  if (!BundleRun::available() || !BundleRun::canGiveInput()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  // The program reads the real clock: the demo's days are dated from it.
  now = QDateTime::currentMSecsSinceEpoch();
  const peer::DemoAccount demo = peer->seedDemo();
  // No reminder banner over the page, whatever the hour of the run.
  nlohmann::json state = peer->state();
  for (auto& [id, card] : state.at("cards").items()) card["remind_minutes_before"] = nullptr;
  peer->loadState(state);
  const std::optional<nlohmann::json> before = cardTitled(peer->state(), "Rapport Q1 afronden");
  ASSERT_TRUE(before);
  // The briefing folded for today (and the arc with it): the timeline has the room for a drag that
  // stays clear of its edges, where the grid would scroll along.
  const QString folded = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  BundleRun run(QStringLiteral(QUORVEL_BUNDLE_PROGRAM), url(), QString::fromStdString(demo.email),
                {{QStringLiteral("briefing_folded_on"), folded}});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitForWindow());
  ASSERT_TRUE(run.focusWindow());
  ASSERT_TRUE(run.waitForCaret());
  ASSERT_TRUE(run.type(QString::fromStdString(demo.password)));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  ASSERT_TRUE(run.waitForScreen([](const QImage& s) { return BundleRun::pixelsOf(s, kWeekBoard) > 100; }));

  // The header's controls in their order: search, calendar, "Vandaag" ("today-button").
  ASSERT_TRUE(run.key(QStringLiteral("Tab"), 3));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  // Wherever the clock put the start position, the wheel takes the grid to its top (06:00), and two
  // notches down (about an hour of the grid each) bring the block at 10:30 into the timeline's upper half.
  ASSERT_TRUE(run.waitForScreen([](const QImage& s) { return BundleRun::pixelsOf(s, kWeekBoard) > 20; }));
  ASSERT_TRUE(run.moveTo(QPoint(650, 380), 1));
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(run.wheelUp());
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(run.wheelDown());
  // The same place on a few looks in a row: the wheel's notches have all been taken.
  std::optional<QPoint> bar;
  int same = 0;
  const bool shown = run.waitForScreen([&](const QImage& s) {
    const std::optional<QPoint> found = blockBar(s, kWeekBoard);
    same = found && found == bar ? same + 1 : 0;
    bar = found;
    return same >= 3;
  });
  run.screenshot(todayShot("today-start.png"));
  ASSERT_TRUE(shown) << "no timeline block; see today-start.png";

  const QPoint grab = *bar + QPoint(40, 12);
  const QImage resting = *run.screen();
  ASSERT_TRUE(run.pressAt(grab));
  // Lifted: the dragged block is painted in a stronger tint.
  ASSERT_TRUE(run.waitForScreen([&](const QImage& s) { return s.pixel(grab) != resting.pixel(grab); }));
  ASSERT_TRUE(run.moveTo(grab + QPoint(0, 56), 8));
  ASSERT_TRUE(run.release());

  const auto moved = [&] {
    const auto card = cardTitled(peer->state(), "Rapport Q1 afronden");
    return card && startOf(*card) == startOf(*before) + 3600 * 1000;
  };
  waitUntil(moved);
  run.screenshot(todayShot("today-moved.png"));
  ASSERT_TRUE(moved()) << "the card did not move; see today-moved.png";
  EXPECT_EQ(cardTitled(peer->state(), "Rapport Q1 afronden")->at("duration_minutes"), 90);
}

}  // namespace
}  // namespace quorvel::test
