#include "app/services/focus_timer.h"

#include <gtest/gtest.h>

#include "tests/services/clock_zone.h"

namespace quorvel {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(FocusTimer, FormatClock) {
  const std::pair<milliseconds, const char*> cases[] = {{seconds(-5), "00:00"},          {seconds(0), "00:00"},
                                                        {milliseconds(59'999), "00:59"}, {seconds(3599), "59:59"},
                                                        {seconds(3600), "1:00:00"},      {seconds(3723), "1:02:03"},
                                                        {seconds(36'000), "10:00:00"},   {milliseconds(-500), "00:00"}};
  for (auto [in, out] : cases) EXPECT_EQ(formatClock(in), QString::fromUtf8(out)) << in.count();
}

TEST(FocusTimer, FormatSpent) {
  const std::pair<qint64, const char*> cases[] = {{0, "minder dan een minuut"},
                                                  {29, "minder dan een minuut"},
                                                  {30, "1 min"},
                                                  {89, "1 min"},
                                                  {90, "2 min"},
                                                  {3569, "59 min"},
                                                  {3570, "1 u"},
                                                  {3600, "1 u"},
                                                  {5400, "1 u 30 min"},
                                                  {7200, "2 u"}};
  for (auto [in, out] : cases) EXPECT_EQ(formatSpent(in), QString::fromUtf8(out)) << in;
}

TEST(FocusTimer, SuggestDuration) {
  struct Case {
    std::optional<int> current;
    qint64 elapsed;
    std::optional<int> want;
  };
  const Case cases[] = {
      {std::nullopt, 149, std::nullopt},  // 2.48 min rounds to 0 on the 5-minute grid
      {std::nullopt, 150, 5},             // 2.5 rounds away from zero to one step
      {30, 2280, 40},                     // 38 min: Δ 10 ≥ 7.5
      {60, 4080, std::nullopt},           // 68 min → 70: Δ 10 is below 15
      {20, 1500, std::nullopt},           // 25 min: Δ 5 is below 10
      {std::nullopt, 30 * 3600, 1440},    // capped at a day
      {100, 30 * 3600, 1440},
      {40, 1800, 30},             // Δ 10, exactly a quarter of 40
      {50, 1800, 30},             // Δ 20 ≥ 12.5
      {100, 4500, 75},            // Δ 25, exactly a quarter of 100
      {100, 4800, std::nullopt},  // 80 min: Δ 20 is below a quarter of 100
      {100, 4200, 70},            // 70 min: Δ 30 ≥ 25
  };
  for (const Case& c : cases) EXPECT_EQ(suggestDuration(c.current, c.elapsed), c.want) << c.elapsed;
}

}  // namespace
}  // namespace quorvel
