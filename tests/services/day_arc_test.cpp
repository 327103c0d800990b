/*
 * Tests the values behind a day's arc: the free gaps left between events, the largest of them, the
 * caption, the position of a minute along the arc and the sky colour at that minute. freeGaps
 * yields ArcGap values, largestGap picks one, and arcCaption turns such a gap and the day's state
 * into two lines of Dutch text. Minutes count from midnight on the wall clock. The functions get
 * the current minute and the window as arguments, so no test depends on the real clock.
 */
#include "app/services/day_arc.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "tests/services/clock_zone.h"

namespace quorvel {
namespace {

const AvailabilityWindow kArcHours{540, 1020};

TEST(DayArc, FreeGaps) {
  struct Case {
    const char* name;
    std::optional<int> now;
    std::optional<AvailabilityWindow> window;
    std::vector<MinuteInterval> busy;
    std::vector<ArcGap> want;
  };
  // Gaps shorter than 15 minutes are dropped, while one of exactly 15 stays: between 610 and 620
  // nothing is reported, but 540 to 555 is. A current minute inside the window cuts off what has
  // passed, and one inside an event moves the first gap to the event's end, so 615 gives 660. Busy
  // times may come unsorted and overlapping: 600 to 720 and 700 to 760 act as one block.
  const Case cases[] = {
      {"around an event", std::nullopt, kArcHours, {{600, 660}}, {{540, 600}, {660, 1020}}},
      {"now inside the event", 615, kArcHours, {{600, 660}}, {{660, 1020}}},
      {"now before the window", 300, kArcHours, {}, {{540, 1020}}},
      {"ten minutes before an event", std::nullopt, kArcHours, {{540, 550}}, {{550, 1020}}},
      {"ten minutes between events", std::nullopt, kArcHours, {{600, 610}, {620, 660}}, {{540, 600}, {660, 1020}}},
      {"exactly fifteen minutes", std::nullopt, AvailabilityWindow{540, 600}, {{555, 585}}, {{540, 555}, {585, 600}}},
      {"event past the window's end", std::nullopt, kArcHours, {{960, 1080}}, {{540, 960}}},
      {"event at the window's end", std::nullopt, kArcHours, {{1020, 1080}}, {{540, 1020}}},
      {"unsorted and overlapping",
       std::nullopt,
       kArcHours,
       {{700, 760}, {600, 720}, {610, 640}},
       {{540, 600}, {760, 1020}}},
      {"day off", std::nullopt, std::nullopt, {}, {}},
      {"window over", 1030, kArcHours, {}, {}},
      {"window to midnight", 1400, AvailabilityWindow{540, 1440}, {}, {{1400, 1440}}},
  };
  for (const Case& c : cases) EXPECT_EQ(freeGaps(c.now, c.window, c.busy), c.want) << c.name;
}

TEST(DayArc, LargestGapIsTheFirstOfTheLongest) {
  // The second and third gaps are both 90 minutes long, so only a strict comparison keeps the
  // earlier one.
  const std::vector<ArcGap> gaps{{540, 600}, {600, 690}, {700, 790}};
  EXPECT_EQ(largestGap(gaps), (ArcGap{600, 690}));
  EXPECT_EQ(largestGap({}), std::nullopt);
}

TEST(DayArc, GapValue) {
  EXPECT_EQ((ArcGap{600, 690}).toString(), QStringLiteral("ArcGap(600, 690)"));
  // Equal gaps collapse to one entry, which needs equality and the hash to agree. Swapped bounds
  // make a different gap, hence two entries.
  std::unordered_set<ArcGap> set{{600, 690}, {600, 690}, {690, 600}};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(qHash(ArcGap{1, 2}), qHash(ArcGap{1, 2}));
}

TEST(DayArc, Caption) {
  struct Case {
    bool allDone;
    std::optional<ArcGap> gap;
    int open;
    bool timeUp;
    std::optional<AvailabilityWindow> window;
    const char* headline;
    const char* subline;
    // Comes last with a default, so only the row where nothing was ticked off has to name it.
    bool allTicked = true;
  };
  const ArcGap gap{600, 750};
  // The rows also fix which condition wins. A finished day beats everything, as the first row
  // shows with a gap, open cards, time up and no window. A missing window or time being up then
  // beats a gap that is still passed in. The gap of 600 to 750 is 150 minutes, shown as "2 u 30
  // vrij".
  const Case cases[] = {
      {true, gap, 3, true, std::nullopt, "Dag klaar", "Alles is afgevinkt"},
      // Done because the open cards were moved away: nothing was ticked off.
      {true, gap, 0, false, kArcHours, "Dag klaar", "Niets meer open", false},
      {false, gap, 2, false, std::nullopt, "Vrije dag", "Geen tijd voor taken, wel 2 open"},
      {false, std::nullopt, 0, false, std::nullopt, "Vrije dag", "Geen tijd voor taken"},
      {false, gap, 0, true, kArcHours, "Tijd is om", "Niets meer open"},
      {false, gap, 1, true, kArcHours, "Tijd is om", "1 taak nog open"},
      {false, gap, 4, true, kArcHours, "Tijd is om", "4 taken nog open"},
      {false, std::nullopt, 2, false, kArcHours, "Dag zit vol", "Geen ruimte meer"},
      {false, gap, 2, false, kArcHours, "2 u 30 vrij", "10:00 – 12:30"},
      {false, ArcGap{540, 585}, 2, false, kArcHours, "45 min vrij", "09:00 – 09:45"},
      {false, ArcGap{1380, 1440}, 2, false, kArcHours, "1 u vrij", "23:00 – 00:00"},
  };
  for (const Case& c : cases) {
    const ArcCaption got = arcCaption(c.allDone, c.gap, c.open, c.timeUp, c.window, c.allTicked);
    EXPECT_EQ(got.headline, QString::fromUtf8(c.headline));
    EXPECT_EQ(got.subline, QString::fromUtf8(c.subline));
  }
}

TEST(DayArc, Fraction) {
  // The arc starts at 06:00 and ends at midnight, 1080 minutes in all. So 900 is 540 / 1080, or
  // 0.5, and minutes outside the range stay at the ends.
  const std::pair<int, double> cases[] = {{0, 0.0}, {360, 0.0}, {900, 0.5}, {1440, 1.0}, {1500, 1.0}};
  for (auto [minute, want] : cases) EXPECT_DOUBLE_EQ(arcFraction(minute), want) << minute;
}

TEST(DayArc, SkyColor) {
  const SkyPalette palette{PlainColor::fromArgb(0xFFFFFFFF), PlainColor::fromArgb(0xFF0000FF),
                           PlainColor::fromArgb(0xFFFF0000), PlainColor::fromArgb(0x80000000)};
  const PlainColor dawn = blendColors(palette.surface, palette.accentSoft, 0.3);
  const PlainColor ten = blendColors(palette.surface, palette.accentSoft, 0.06);
  const PlainColor midnight = blendColors(palette.surface, palette.muted, 0.22);
  // The other expected colours come from blendColors itself; this one is written out. White moved
  // 30% towards red keeps red at 255 and takes green and blue to 178.5, rounded to 179.
  EXPECT_EQ(dawn, (PlainColor{255, 179, 179, 255}));
  EXPECT_EQ(skyColor(palette, 360), dawn);
  EXPECT_EQ(skyColor(palette, 300), dawn);
  EXPECT_EQ(skyColor(palette, 600), ten);
  EXPECT_EQ(skyColor(palette, 720), palette.surface);
  // Between two fixed points the colour is blended by time: 660 lies halfway from 600 to 720.
  // Before 360 and after 1440 the nearest fixed colour holds.
  EXPECT_EQ(skyColor(palette, 660), blendColors(ten, palette.surface, 0.5));
  EXPECT_EQ(skyColor(palette, 1440), midnight);
  EXPECT_EQ(skyColor(palette, 1500), midnight);
  EXPECT_EQ(skyColor(palette, 1140), blendColors(palette.surface, palette.accent, 0.2));
}

}  // namespace
}  // namespace quorvel
