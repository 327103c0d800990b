// The bundle against the peer where what the peer chooses decides what the person sees: a block
// with only a start reminds before it, and the week plan books only free time.

#include "tests/e2e/bundle_run.h"
#include "tests/e2e/demo_steps.h"
#include "tests/e2e/peer_fixture.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QDeadlineTimer>

#include <map>

namespace quorvel::test {
namespace {

constexpr QColor kPlanningAccent(0xE0, 0x64, 0x3C);
constexpr QColor kPlanningWeekBoard(0x5b, 0x8d, 0xef);  // the demo's "Deze week" board
// The unselected chips' fill and the page's ground.
constexpr QColor kPlanningChip(0xef, 0xe7, 0xdd);

// A person about to sign in on the demo through the bundle, and the same account on a client of
// the test's.
struct PlanningDemo {
  PlanningDemo(const QString& server, peer::Peer& peer, const std::vector<std::pair<QString, QString>>& preferences)
      : demo(peer.seedDemo()) {
    withoutReminders(peer);
    device.signIn(QString::fromStdString(demo.email), QString::fromStdString(demo.password), server);
    run.emplace(QStringLiteral(QUORVEL_BUNDLE_PROGRAM), server, QString::fromStdString(demo.email), preferences);
  }

  peer::DemoAccount demo;
  Device device;
  std::optional<BundleRun> run;
};

class PlanningBundleTest : public PeerTest {
protected:
  PlanningBundleTest() {
    // The program reads the real clock: the demo's days are dated from it.
    now = QDateTime::currentMSecsSinceEpoch();
  }
};

QString planningListOf(QuorvelRepository& repository, const QString& boardName) {
  for (const Board& board : await(repository.fetchBoards())) {
    if (board.name() != boardName) continue;
    const BoardDetail detail = await(repository.fetchBoardDetail(board.id()));
    if (!detail.lists().isEmpty()) return detail.lists().first().id();
  }
  return {};
}

// A card with only a start, twelve minutes ahead, and a reminder ten minutes before it: once its
// moment comes, the next refresh of the upcoming cards puts its banner up at the top right.
TEST_F(PlanningBundleTest, ABlockWithOnlyAStartRemindsBeforeIt) {
  if (!BundleRun::available() || !BundleRun::canGiveInput()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  // The start lead off, so no other demo block that happens to start soon puts a banner up.
  PlanningDemo demo(url(), *peer, {{QStringLiteral("notify_start_lead"), QStringLiteral("0")}});
  QuorvelRepository& repository = demo.device.repository();
  const QString list = planningListOf(repository, QStringLiteral("Deze week"));
  ASSERT_FALSE(list.isEmpty());
  const QuorvelCard card =
      await(repository.createCard(list, QStringLiteral("Tandarts bellen"), 99,
                                  {.startAt = QDateTime::currentDateTime().addSecs(12 * 60), .durationMinutes = 15}));
  await(repository.updateCard(card.id(), {.remindMinutesBefore = 10}));

  BundleRun& run = *demo.run;
  ASSERT_TRUE(signInToDemo(run, QString::fromStdString(demo.demo.password), kPlanningWeekBoard));
  // The home at rest, without a banner: its top right, where banners stand below the header.
  const QRect banners(1290 - 16 - 360, 70, 360, 140);
  std::optional<QImage> rest;
  int same = 0;
  ASSERT_TRUE(run.waitForScreen([&](const QImage& s) {
    const QImage now = s.copy(banners);
    same = rest && *rest == now ? same + 1 : 0;
    rest = now;
    return same >= 5;
  }));
  run.screenshot(e2eShot("planning-reminder-before.png"));
  // Its moment is two minutes after the card was made; the controller looks once a minute.
  const auto bannerUp = [&](const QImage& s) {
    const QImage now = s.copy(banners);
    int changed = 0;
    for (int y = 0; y < now.height(); ++y)
      for (int x = 0; x < now.width(); ++x) changed += now.pixel(x, y) != rest->pixel(x, y);
    return changed > now.width() * now.height() / 4 && BundleRun::pixelsOf(now, kPlanningAccent) > 0;
  };
  const bool shown = run.waitForScreen(bannerUp, 5 * 60 * 1000);
  run.screenshot(e2eShot("planning-reminder-banner.png"));
  ASSERT_TRUE(shown) << "no banner; see planning-reminder-banner.png";
}

struct PlanningBlock {
  QString title;
  qint64 start;
  qint64 end;
};

std::map<std::string, std::string> planningStarts(const nlohmann::json& state) {
  std::map<std::string, std::string> starts;
  for (const auto& [id, card] : state.at("cards").items())
    starts[id] = card.at("start_at").is_string() ? card.at("start_at").get<std::string>() : std::string();
  return starts;
}

// The week view's "Plan mijn week" chip: the one chip in the row under the page's title.
std::optional<QPoint> planningPlanChip(const QImage& screen) {
  const int y = 92;
  int left = -1, right = -1;
  for (int x = 100; x < 700; ++x) {
    if ((screen.pixel(x, y) & 0xffffff) != (kPlanningChip.rgb() & 0xffffff)) continue;
    if (left < 0) left = x;
    right = x;
  }
  if (left < 0 || right - left < 60) return std::nullopt;
  return QPoint((left + right) / 2, y);
}

// "Plan mijn week" in the week view, confirmed: on the peer, no card the plan placed overlaps
// another open planned block or a timed event of its day.
TEST_F(PlanningBundleTest, PlanMyWeekBooksOnlyFreeTime) {
  if (!BundleRun::available() || !BundleRun::canGiveInput()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  PlanningDemo demo(url(), *peer, {});
  BundleRun& run = *demo.run;
  ASSERT_TRUE(signInToDemo(run, QString::fromStdString(demo.demo.password), kPlanningWeekBoard));
  const std::map<std::string, std::string> before = planningStarts(peer->state());

  // "Vandaag" by the header's third control (the first holds the focus), then its "Week" pill.
  ASSERT_TRUE(run.key(QStringLiteral("Tab"), 2) && run.key(QStringLiteral("Return")));
  ASSERT_TRUE(run.waitForScreen([](const QImage& s) { return BundleRun::pixelsOf(s, kPlanningWeekBoard) > 20; }));
  const QRect header(650, 10, 640, 80);
  std::optional<QPoint> pill;
  int same = 0;
  ASSERT_TRUE(run.waitForScreen([&](const QImage& s) {
    const std::optional<QPoint> found = BundleRun::centreOf(s, kPlanningAccent, header);
    same = found && found == pill ? same + 1 : 0;
    pill = found;
    return same >= 3;
  })) << "no view switch";
  // "Week" stands right of the selected "Dag", one pill on. A click that a loaded machine's page
  // was too busy to take is given again: a second click on "Week" changes nothing.
  std::optional<QPoint> chip;
  bool week = false;
  for (int attempt = 0; attempt < 3 && !week; ++attempt) {
    ASSERT_TRUE(run.click(*pill + QPoint(57, 0)));
    week = run.waitForScreen([&](const QImage& s) { return (chip = planningPlanChip(s)).has_value(); }, 30000);
  }
  run.screenshot(e2eShot("planning-week.png"));
  ASSERT_TRUE(week) << "no plan chip; see planning-week.png";
  ASSERT_TRUE(run.click(*chip));

  // The proposal, once it stands still: its filled "Plan de week" is the right end of the accent
  // inside the dialog (the scrim dims the page's own), right of the accent text "Annuleren".
  const QRect dialog(300, 200, 900, 540);
  std::optional<QImage> last;
  same = 0;
  const bool proposed = run.waitForScreen([&](const QImage& s) {
    const QImage now = s.copy(dialog);
    same = last && *last == now && BundleRun::pixelsOf(s.copy(header), kPlanningAccent) == 0 ? same + 1 : 0;
    last = now;
    return same >= 3 && BundleRun::pixelsOf(now, kPlanningAccent) > 500;
  });
  run.screenshot(e2eShot("planning-proposal.png"));
  ASSERT_TRUE(proposed) << "no proposal; see planning-proposal.png";
  int right = -1, top = last->height(), bottom = -1;
  for (int y = 0; y < last->height(); ++y)
    for (int x = 0; x < last->width(); ++x)
      if ((last->pixel(x, y) & 0xffffff) == (kPlanningAccent.rgb() & 0xffffff))
        right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  ASSERT_TRUE(run.click(dialog.topLeft() + QPoint(right - 40, (top + bottom) / 2)));

  // The moves arrive one by one; the plan is stored once the starts stand still for a while.
  std::map<std::string, std::string> after = planningStarts(peer->state());
  QDeadlineTimer deadline(90000);
  int still = 0;
  while (!deadline.hasExpired() && still < 40) {
    QThread::msleep(50);
    const std::map<std::string, std::string> now = planningStarts(peer->state());
    still = now == after && now != before ? still + 1 : 0;
    after = now;
  }
  run.screenshot(e2eShot("planning-planned.png"));
  std::vector<std::string> placed;
  for (const auto& [id, start] : after)
    if (!start.empty() && start != before.at(id)) placed.push_back(id);
  ASSERT_FALSE(placed.empty()) << "the plan placed nothing; see planning-planned.png";

  // Each placed card against the day as the server now has it.
  QuorvelRepository& repository = demo.device.repository();
  const nlohmann::json state = peer->state();
  for (const std::string& id : placed) {
    const nlohmann::json& card = state.at("cards").at(id);
    const QDateTime start =
        QDateTime::fromString(QString::fromStdString(card.at("start_at").get<std::string>()), Qt::ISODateWithMs);
    const qint64 from = start.toMSecsSinceEpoch();
    const qint64 to = from + 60000LL * card.value("duration_minutes", 30);
    const QDateTime day(start.toLocalTime().date(), QTime(0, 0));
    std::vector<PlanningBlock> busy;
    for (const UpcomingCard& other : await(repository.fetchAgenda(day, day.addDays(1)))) {
      const QuorvelCard& c = other.card();
      if (c.id() == QString::fromStdString(id) || c.completed() || !c.startAt()) continue;
      if (c.startAt()->toLocalTime().date() != day.date()) continue;
      const qint64 s = c.startAt()->toMSecsSinceEpoch();
      busy.push_back({c.title(), s, s + 60000LL * c.durationMinutes().value_or(30)});
    }
    for (const CalEvent& event : await(repository.fetchEvents(day, day.addDays(1)))) {
      if (event.allDay()) continue;
      busy.push_back({event.title(), event.start().toMSecsSinceEpoch(), event.end().toMSecsSinceEpoch()});
    }
    for (const PlanningBlock& block : busy)
      EXPECT_FALSE(from < block.end && block.start < to)
          << card.at("title").get<std::string>() << " at " << start.toLocalTime().toString().toStdString()
          << " overlaps " << block.title.toStdString();
  }
}

}  // namespace
}  // namespace quorvel::test
