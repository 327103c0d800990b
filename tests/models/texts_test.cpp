/*
 * Pins the short Dutch texts for durations and for priority and energy levels, each through a
 * table of inputs and exact outputs.
 */
#include "app/models/format_duration.h"
#include "app/models/priority_label.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Below 60, negatives included, the text is plain minutes. From 60 on, a remainder of exactly 30
// becomes a half, so 90 gives 1,5 u; other remainders follow unpadded, so 61 gives 1 u 1.
TEST(FormatDuration, MinutesHalvesAndHours) {
  const struct {
    int minutes;
    const char* text;
  } cases[] = {
      {0, "0 min"},     {1, "1 min"},    {45, "45 min"}, {59, "59 min"},   {-5, "-5 min"},
      {-90, "-90 min"}, {60, "1 u"},     {90, "1,5 u"},  {75, "1 u 15"},   {125, "2 u 5"},
      {150, "2,5 u"},   {119, "1 u 59"}, {1440, "24 u"}, {1470, "24,5 u"}, {61, "1 u 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minutes);
    EXPECT_EQ(formatDuration(c.minutes), QString::fromUtf8(c.text));
  }
}

TEST(LevelLabels, PriorityAndEnergyShareTheWords) {
  const struct {
    std::optional<int> level;
    const char* text;
  } cases[] = {{1, "Laag"}, {2, "Normaal"}, {3, "Hoog"}, {0, ""}, {4, ""}, {-1, ""}, {std::nullopt, ""}};
  for (const auto& c : cases) {
    // A missing level is traced as -99, a number none of the cases use.
    SCOPED_TRACE(c.level.value_or(-99));
    EXPECT_EQ(priorityLabel(c.level), QString::fromUtf8(c.text));
    EXPECT_EQ(energyLabel(c.level), QString::fromUtf8(c.text));
  }
}

}  // namespace
}  // namespace quorvel
