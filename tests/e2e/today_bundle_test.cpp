#include "tests/e2e/bundle_run.h"
#include "tests/e2e/demo_steps.h"
#include "tests/e2e/peer_fixture.h"

#include <QDateTime>

namespace quorvel::test {
namespace {

// The demo board "Deze week" paints the 3 px bar at the left of its blocks in this colour.
const QColor kWeekBoard(0x5b8def);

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

// Signed in on the demo, a person opens "Vandaag" from the home's header, scrolls the timeline to
// its top, holds the 90-minute block of the week board until it lifts and drags it one hour down:
// the peer's card starts an hour later and keeps its 90 minutes.
TEST_F(PeerTest, MovingATimelineBlockOneHourLaterMovesTheCardOnThePeer) {
  if (!BundleRun::available() || !BundleRun::canGiveInput()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  // The program reads the real clock: the demo's days are dated from it.
  now = QDateTime::currentMSecsSinceEpoch();
  const peer::DemoAccount demo = peer->seedDemo();
  withoutReminders(*peer);
  const std::optional<nlohmann::json> before = cardTitled(peer->state(), "Rapport Q1 afronden");
  ASSERT_TRUE(before);
  // The briefing folded for today (and the arc with it): the timeline has the room for a drag that
  // stays clear of its edges, where the grid would scroll along.
  const QString folded = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  BundleRun run(QStringLiteral(QUORVEL_BUNDLE_PROGRAM), url(), QString::fromStdString(demo.email),
                {{QStringLiteral("briefing_folded_on"), folded}});
  ASSERT_TRUE(signInToDemo(run, QString::fromStdString(demo.password), kWeekBoard));
  const std::optional<QPoint> bar = todayTimelineBlock(run, kWeekBoard, "today-start.png");
  ASSERT_TRUE(bar) << "no timeline block; see today-start.png";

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
  run.screenshot(e2eShot("today-moved.png"));
  ASSERT_TRUE(moved()) << "the card did not move; see today-moved.png";
  EXPECT_EQ(cardTitled(peer->state(), "Rapport Q1 afronden")->at("duration_minutes"), 90);
}

}  // namespace
}  // namespace quorvel::test
