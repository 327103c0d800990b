#include "tests/e2e/bundle_run.h"
#include "tests/e2e/demo_steps.h"
#include "tests/e2e/peer_fixture.h"

#include <QDateTime>
#include <QDeadlineTimer>

namespace quorvel::test {
namespace {

// Where the program's window stands on the virtual screen, and the home's layout around its
// "Vandaag" control: the third of six 40-px icon buttons, 4 px apart, right-aligned in the
// header row inside the page's 20-px margin.
constexpr QPoint kWeekBundleWindow(10, 10);
constexpr QSize kWeekBundleWindowSize(1280, 720);
constexpr QColor kWeekBundleAccent(0xE0, 0x64, 0x3C);
constexpr QColor kWeekBundleBoard(0x5b, 0x8d, 0xef);  // the demo's "Deze week" board

QPoint weekBundleTodayButton() {
  const int header = kWeekBundleWindowSize.width() - 2 * 20;
  const int controls = 6 * 40 + 5 * 4;
  const int x = kWeekBundleWindow.x() + 20 + header - controls + 2 * 44 + 20;
  // The row is as high as the 34-px title, about 46 px; the buttons sit in its middle.
  return {x, kWeekBundleWindow.y() + 20 + 23};
}

// The pixels of one colour inside `area`, counted per screen column.
std::vector<int> weekBundleColumnCounts(const QImage& screen, QColor color, QRect area) {
  std::vector<int> counts(size_t(screen.width()), 0);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
    for (int x = area.left(); x <= area.right(); ++x)
      counts[size_t(x)] += (line[x] & 0xffffff) == (color.rgb() & 0xffffff);
  }
  return counts;
}

// Today's column by its accent frame: the two long upright lines of that colour.
std::optional<QRect> weekBundleTodayColumn(const QImage& screen) {
  const QRect band(kWeekBundleWindow.x(), 220, kWeekBundleWindowSize.width(), 320);
  const std::vector<int> counts = weekBundleColumnCounts(screen, kWeekBundleAccent, band);
  int left = -1, right = -1;
  for (int x = 0; x < int(counts.size()); ++x) {
    if (counts[size_t(x)] < band.height() / 2) continue;
    if (left < 0) left = x;
    right = x;
  }
  if (left < 0 || right - left < 100) return std::nullopt;
  return QRect(left, 140, right - left + 1, band.bottom() - 140);
}

std::optional<nlohmann::json> weekBundleCard(const peer::Peer& peer, const std::string& title) {
  const nlohmann::json state = peer.state();
  for (const auto& [id, card] : state.at("cards").items())
    if (card.value("title", std::string()) == title) return card;
  return std::nullopt;
}

// Home, "Vandaag", the "Week" pill; then a card held down on today's column until it lifts, carried to
// the day after tomorrow and let go: the peer's card starts two days later at the same time.
TEST_F(PeerTest, InTheWeekViewACardDraggedToTheDayAfterTomorrowMovesTwoDaysKeepingItsTime) {
  if (!BundleRun::available() || !BundleRun::canGiveInput()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  // The program reads the real clock: the demo's days are dated from it.
  now = QDateTime::currentMSecsSinceEpoch();
  const QDate today = QDate::currentDate();
  if (today.dayOfWeek() >= 6) GTEST_SKIP() << "the day after tomorrow lies in the next week";
  const peer::DemoAccount demo = peer->seedDemo();
  withoutReminders(*peer);
  BundleRun run(QStringLiteral(QUORVEL_BUNDLE_PROGRAM), url(), QString::fromStdString(demo.email));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitForWindow());
  ASSERT_TRUE(run.focusWindow());
  ASSERT_TRUE(run.waitForCaret());
  ASSERT_TRUE(run.type(QString::fromStdString(demo.password)));
  ASSERT_TRUE(run.key(QStringLiteral("Return")));
  ASSERT_TRUE(run.waitForScreen([](const QImage& s) { return BundleRun::pixelsOf(s, kWeekBundleBoard) > 100; }));

  ASSERT_TRUE(run.click(weekBundleTodayButton()));
  // The selected "Dag" pill is the accent fill in the header; "Week" is its neighbour. The page
  // slides in: the pill counts once it stands in the same place on a few looks in a row.
  const QRect header(kWeekBundleWindow.x() + 640, kWeekBundleWindow.y(), 640, 80);
  const auto accentIn = [&](const QImage& s) {
    const std::vector<int> counts = weekBundleColumnCounts(s, kWeekBundleAccent, header);
    int left = -1, right = -1;
    for (int x = 0; x < int(counts.size()); ++x)
      if (counts[size_t(x)] > 0) left = left < 0 ? x : left, right = x;
    const std::optional<QPoint> centre = BundleRun::centreOf(s, kWeekBundleAccent, header);
    return centre ? std::optional<QRect>(QRect(left, centre->y(), right - left + 1, 1)) : std::nullopt;
  };
  std::optional<QRect> pill;
  int same = 0;
  ASSERT_TRUE(run.waitForScreen([&](const QImage& s) {
    const std::optional<QRect> found = accentIn(s);
    same = found && found == pill ? same + 1 : 0;
    pill = found;
    return same >= 3;
  })) << "no view switch";
  const QPoint dayPill = pill->center();
  const QPoint weekPill(pill->right() + pill->width() / 2 + 4, pill->top());
  // The accent fill moves from "Dag" to "Week" (a focus ring alone leaves "Dag" filled).
  const auto weekChosen = [&](const QImage& s) {
    const std::optional<QRect> found = accentIn(s);
    return found && found->contains(QPoint(weekPill.x(), found->top())) &&
           !found->contains(QPoint(dayPill.x(), found->top()));
  };
  ASSERT_TRUE(run.click(weekPill));
  // On a starved machine the slide can still be moving the pill under a click that looked settled:
  // the press lands and the release misses. One more click then, once the pill stands still.
  if (!run.waitForScreen(weekChosen, 15000)) ASSERT_TRUE(run.click(weekPill));
  ASSERT_TRUE(run.waitForScreen(weekChosen)) << "the Week pill took no click";

  std::optional<QRect> column;
  const bool week = run.waitForScreen([&](const QImage& s) { return (column = weekBundleTodayColumn(s)).has_value(); });
  run.screenshot(e2eShot("week-bundle-week.png"));
  ASSERT_TRUE(week) << "no week view; see week-bundle-week.png";

  // The topmost chip of the demo's week board on today's column: "Mail wegwerken" at 08:00.
  const QImage before = *run.screen();
  const QRect stripes(column->left(), column->top(), 16, column->height());
  std::optional<int> top;
  for (int y = stripes.top(); y <= stripes.bottom() && !top; ++y)
    for (int x = stripes.left(); x <= stripes.right(); ++x)
      if ((before.pixel(x, y) & 0xffffff) == (kWeekBundleBoard.rgb() & 0xffffff)) top = y;
  ASSERT_TRUE(top) << "no card of the week board today";
  const int stripePixels = BundleRun::pixelsOf(before.copy(stripes), kWeekBundleBoard);
  const QPoint grab(column->center().x(), *top + 14);
  const int pitch = column->width() + 8 - 2;  // the frame lies inside the column's box
  const QPoint target(grab.x() + 2 * pitch, column->bottom() - 40);
  // The target column's own ground, in the padding left of its chips: it takes the light-up tint.
  const QRect ground(target.x() - column->width() / 2 + 8, column->top(), 3, column->height());
  const QImage groundBefore = before.copy(ground);
  const auto groundChanged = [&](const QImage& s) {
    const QImage now = s.copy(ground);
    int changed = 0;
    for (int y = 0; y < now.height(); ++y)
      for (int x = 0; x < now.width(); ++x) changed += now.pixel(x, y) != groundBefore.pixel(x, y);
    return changed * 2 > now.width() * now.height();
  };

  ASSERT_TRUE(run.pressAt(grab));
  // Lifted: the chip left behind fades.
  ASSERT_TRUE(run.waitForScreen([&](const QImage& s) {
    return BundleRun::pixelsOf(s.copy(stripes), kWeekBundleBoard) < stripePixels;
  })) << "the card did not lift";
  ASSERT_TRUE(run.moveTo(target));
  const bool lit = run.waitForScreen(groundChanged);
  run.screenshot(e2eShot("week-bundle-drag.png"));
  ASSERT_TRUE(lit) << "the day after tomorrow did not light up; see week-bundle-drag.png";
  ASSERT_TRUE(run.release());

  const QDateTime want(today.addDays(2), QTime(8, 0));
  QDeadlineTimer deadline(60000);
  std::optional<QDateTime> start;
  while (!deadline.hasExpired()) {
    if (const auto card = weekBundleCard(*peer, "Mail wegwerken"); card && card->at("start_at").is_string()) {
      start = QDateTime::fromString(QString::fromStdString(card->at("start_at").get<std::string>()), Qt::ISODateWithMs);
      if (start && *start == want) break;
    }
    QThread::msleep(50);
  }
  run.screenshot(e2eShot("week-bundle-moved.png"));
  ASSERT_TRUE(start);
  EXPECT_EQ(start->toMSecsSinceEpoch(), want.toMSecsSinceEpoch());
  EXPECT_EQ(weekBundleCard(*peer, "Mail wegwerken")->at("duration_minutes"), 45);
  EXPECT_EQ(
      peer->requestCount("PATCH", "/api/cards/" + weekBundleCard(*peer, "Mail wegwerken")->at("id").get<std::string>()),
      1);
}

}  // namespace
}  // namespace quorvel::test
