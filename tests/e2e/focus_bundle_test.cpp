#include "tests/e2e/bundle_run.h"
#include "tests/e2e/demo_steps.h"
#include "tests/e2e/peer_fixture.h"

#include <QDateTime>

#include <algorithm>
#include <iterator>

namespace quorvel::test {
namespace {

// A suite of its own: the bundle runs take their time, and each suite has its own time limit.
class FocusBundle : public PeerTest {};

// The demo board "Deze week" paints the 3 px bar at the left of its timeline blocks in this colour.
const QColor kFocusBundleWeekBoard(0x5b8def);

// The light palette's page and accent colours, and the card sheet's cover colours.
const QColor kFocusBundlePage(0xf7f2ec);
const QColor kFocusBundleAccent(0xe0643c);
constexpr QRgb kFocusBundleCoverDots[] = {0xe0643c, 0xd9a441, 0x6e8b6b, 0x5f7ea6, 0x8b6ca8, 0xb5603f};

constexpr qint64 kFocusBundleSeededMs = 20 * 60 * 1000;

// The periods the peer holds for a card, as recorded.
std::vector<nlohmann::json> focusBundlePeriods(const nlohmann::json& state, const std::string& cardId) {
  std::vector<nlohmann::json> found;
  for (const nlohmann::json& period : state.at("sessions"))
    if (period.value("card_id", std::string()) == cardId) found.push_back(period);
  return found;
}

// The profile holds a focus session on the demo's report card that started 20 minutes ago. A
// person opens the card from the timeline of "Vandaag", goes on with its focus, stops it on the
// focus screen, and the peer holds a period of about 20 minutes for the card from that start.
TEST_F(FocusBundle, ASessionStartedBeforeTheProgramRanIsStoppedAndRecordedOnThePeer) {
  if (!BundleRun::available() || !BundleRun::canGiveInput()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  // The program reads the real clock: the demo's days and the session's start are dated from it.
  const qint64 begun = QDateTime::currentMSecsSinceEpoch();
  now = begun;
  const peer::DemoAccount demo = peer->seedDemo();
  const nlohmann::json state = peer->state();
  std::string cardId;
  for (const auto& [id, card] : state.at("cards").items()) {
    if (card.value("title", std::string()) == "Rapport Q1 afronden") cardId = id;
  }
  ASSERT_FALSE(cardId.empty());
  withoutReminders(*peer);
  const std::size_t periodsBefore = focusBundlePeriods(peer->state(), cardId).size();

  // Stored the way the program keeps its running timer.
  const qint64 started = begun - kFocusBundleSeededMs;
  const nlohmann::json session = {
      {"cardId", cardId}, {"startedAt", started}, {"accumulatedMs", 0}, {"runningSince", started}};
  // The briefing folded for today (and the arc with it), so the timeline has the room.
  const QString folded = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  BundleRun run(QStringLiteral(QUORVEL_BUNDLE_PROGRAM), url(), QString::fromStdString(demo.email),
                {{QStringLiteral("briefing_folded_on"), folded},
                 {QStringLiteral("focus_session"), QString::fromStdString(session.dump())}});
  ASSERT_TRUE(signInToDemo(run, QString::fromStdString(demo.password), kFocusBundleWeekBoard));
  const std::optional<QPoint> bar = todayTimelineBlock(run, kFocusBundleWeekBoard, "focus-today.png");
  ASSERT_TRUE(bar) << "no timeline block; see focus-today.png";

  // A tap on the block opens its card; the loaded sheet shows its six cover colours.
  ASSERT_TRUE(run.click(*bar + QPoint(40, 12)));
  const bool sheet = run.waitForScreen([](const QImage& s) {
    return std::all_of(std::begin(kFocusBundleCoverDots), std::end(kFocusBundleCoverDots),
                       [&](QRgb dot) { return BundleRun::pixelsOf(s, QColor(dot)) > 200; });
  });
  run.screenshot(e2eShot("focus-sheet.png"));
  ASSERT_TRUE(sheet) << "no card sheet; see focus-sheet.png";

  // The sheet opens with the focus on its title; before it, past the archive, template and
  // complete buttons, stands "Verder met focus".
  ASSERT_TRUE(run.key(QStringLiteral("shift+Tab"), 4));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  // The focus page covers the window in the page colour, with "Klaar" filled in the accent.
  const bool focusScreen = run.waitForScreen([](const QImage& s) {
    return BundleRun::pixelsOf(s, kFocusBundlePage) > s.width() * s.height() * 9 / 10 &&
           BundleRun::pixelsOf(s, kFocusBundleAccent) > 2000;
  });
  run.screenshot(e2eShot("focus-screen.png"));
  ASSERT_TRUE(focusScreen) << "no focus screen; see focus-screen.png";

  // The page opens with the focus on its back button; its stops: the back button, its scroll area,
  // "Klaar", "Pauze", "Stoppen".
  ASSERT_TRUE(run.key(QStringLiteral("Tab"), 4));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));

  const auto recorded = [&] { return focusBundlePeriods(peer->state(), cardId).size() > periodsBefore; };
  waitUntil(recorded);
  const qint64 ended = QDateTime::currentMSecsSinceEpoch();
  run.screenshot(e2eShot("focus-stopped.png"));
  ASSERT_TRUE(recorded()) << "no period recorded; see focus-stopped.png";
  const std::vector<nlohmann::json> periods = focusBundlePeriods(peer->state(), cardId);
  ASSERT_EQ(periods.size(), periodsBefore + 1);
  const nlohmann::json& period = periods.back();
  EXPECT_EQ(QDateTime::fromString(QString::fromStdString(period.at("started_at").get<std::string>()), Qt::ISODateWithMs)
                .toMSecsSinceEpoch(),
            started);
  // About 20 minutes: the seeded 20 and no more than the run itself took.
  const qint64 seconds = period.at("seconds").get<qint64>();
  EXPECT_GE(seconds, kFocusBundleSeededMs / 1000);
  EXPECT_LE(seconds, (kFocusBundleSeededMs + ended - begun) / 1000 + 1);
  // Stopped, not finished: the card stays open.
  const nlohmann::json after = peer->state();
  EXPECT_FALSE(after.at("cards").at(cardId).value("completed", false));
  // The timer is gone from the profile, so the next start of the program has none. The program
  // forgets it once the peer's answer is back, which can come after the peer has stored the period.
  const auto forgotten = [&] {
    return !QSettings(run.preferenceFile(), QSettings::IniFormat).contains(QStringLiteral("focus_session"));
  };
  waitUntil(forgotten);
  EXPECT_TRUE(forgotten());
}

}  // namespace
}  // namespace quorvel::test
