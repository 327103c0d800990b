#include "app/screens/today/day_briefing_view.h"
#include "tests/services/planning_fixtures.h"
#include "tests/support/bundled_fonts.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// The briefing's height, asked at two widths as the day view and its scroll area do, follows every
// new input once Qt's layout requests have run: it equals the height of a briefing made with that
// input alone. (In the turn of the change Qt's own item caches may still answer the old height.)
TEST(DayBriefingHeight, FollowsEachNewInputAtEveryWidthAsked) {
  test::loadTestFonts();
  const DayLoad fits{.plannedMinutes = 60, .availableMinutes = 480};
  const DayLoad over{.plannedMinutes = 700, .dueMinutes = 45, .availableMinutes = 240};
  const std::vector<FocusPick> picks{
      {test::makeCard({.id = QStringLiteral("f1"), .title = QStringLiteral("Rapport afronden")}), 5,
       QStringLiteral("vandaag")},
      {test::makeCard({.id = QStringLiteral("f2"), .title = QStringLiteral("Bellen")}), 3, QStringLiteral("morgen")}};
  struct Case {
    std::string name;
    DayBriefingInput input;
  };
  const std::vector<Case> cases{
      {"today, room left", {.load = fits, .isToday = true}},
      {"over-full with picks", {.load = over, .isToday = true, .picks = picks, .canPlanPicks = true}},
      {"folded", {.load = over, .isToday = true, .folded = true}},
      {"evening", {.load = over, .isToday = true, .evening = true, .openCount = 3, .tomorrow = fits}},
  };
  const std::vector<int> widths{260, 248};
  const auto heights = [&](const DayBriefing& briefing) {
    std::vector<int> out;
    for (const int w : widths) out.push_back(briefing.heightForWidth(w));
    return out;
  };
  const auto made = [](const DayBriefingInput& input) {
    auto briefing = std::make_unique<DayBriefing>(DayBriefingActions{});
    briefing->resize(260, 400);
    briefing->show();
    briefing->setInput(input);
    QCoreApplication::sendPostedEvents();
    return briefing;
  };

  for (const Case& from : cases) {
    for (const Case& to : cases) {
      if (&from == &to) continue;
      SCOPED_TRACE(from.name + " -> " + to.name);
      const auto briefing = made(from.input);
      ASSERT_EQ(heights(*briefing), heights(*made(from.input)));
      briefing->setInput(to.input);
      const std::vector<int> expected = heights(*made(to.input));
      (void)heights(*briefing);
      QCoreApplication::sendPostedEvents();
      EXPECT_EQ(heights(*briefing), expected);
    }
  }
}

}  // namespace
}  // namespace quorvel
