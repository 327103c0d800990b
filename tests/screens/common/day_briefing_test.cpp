/*
 * Checks the Dutch lines, the load bar and the parts worked out for one day from its planned and
 * due minutes. Every test is a table of inputs with the wanted results, run against plain
 * functions, so no widget or server takes part. A new rule gets a new row; where rows have a name,
 * it is printed when they fail.
 */
#include "app/screens/common/day_briefing.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Planned and due minutes are added up in the texts: 150 and 30 make the 3 u of the first case.
// The flags default to an ordinary day whose time is not over.
DayLoad briefLoad(int planned, int due, int available, bool noWindow = false, bool dayOver = false) {
  return DayLoad{planned, due, available, noWindow, dayOver};
}

TEST(DayBriefingTexts, HeadlineRemarkAndBarOfALoad) {
  struct Case {
    const char* name;
    DayLoad load;
    const char* headline;
    const char* remark;
    LoadBar bar;
  };
  // The bar holds the filled part and whether it is over-full. 180 of 240 minutes fill 0.75; 300
  // of 240 stop at 1 with the flag set; exactly 240 fill it without the flag. Zero minutes
  // available cannot be divided by: 30 of 0 is full and over, 0 of 0 is empty. A day off or a day
  // that is over comes before the sums, so 90 minutes still open give a full bar without the flag,
  // although 240 were available.
  const Case cases[] = {
      {"room left", briefLoad(150, 30, 240), "3 u van 4 u beschikbaar", "nog 1 u ruimte", {0.75, false}},
      {"over-full", briefLoad(300, 0, 240), "5 u van 4 u beschikbaar", "1 u te veel", {1, true}},
      {"exactly full", briefLoad(200, 40, 240), "4 u van 4 u beschikbaar", "precies vol", {1, false}},
      {"nothing to do", briefLoad(0, 0, 240), "0 min van 4 u beschikbaar", "", {0, false}},
      {"a day off with work",
       briefLoad(45, 0, 0, true),
       "Geen tijd voor taken op deze dag · 45 min te doen",
       "",
       {1, false}},
      {"a day off without work", briefLoad(0, 0, 0, true), "Geen tijd voor taken op deze dag", "", {0, false}},
      {"time up with work",
       briefLoad(60, 30, 240, false, true),
       "Je tijd voor taken is voorbij · 1 u 30 nog open",
       "",
       {1, false}},
      {"time up without work", briefLoad(0, 0, 240, false, true), "Je tijd voor taken is voorbij", "", {0, false}},
      {"a window filled by events", briefLoad(30, 0, 0), "30 min van 0 min beschikbaar", "30 min te veel", {1, true}},
      {"an empty window filled by events", briefLoad(0, 0, 0), "0 min van 0 min beschikbaar", "", {0, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loadHeadline(c.load), QString::fromUtf8(c.headline)) << c.name;
    EXPECT_EQ(loadRemark(c.load), QString::fromUtf8(c.remark)) << c.name;
    EXPECT_EQ(loadBar(c.load), c.bar) << c.name;
  }
}

TEST(DayBriefingParts, TodayEveningAndOtherDays) {
  const DayLoad calm = briefLoad(150, 30, 240);
  const DayLoad full = briefLoad(300, 0, 240);
  const QString brief = QStringLiteral("Je dag in het kort");
  const QString closing = QStringLiteral("Dag afsluiten");
  struct Case {
    const char* name;
    BriefingInput input;
    BriefingParts want;
  };
  // Wanted values left out at the end of a row take their defaults. Folding wins over the evening:
  // the title becomes the load's headline and the over-full mark stays. The closing title needs
  // both the today and the evening flag. The seventh wanted value needs picks and something left
  // to plan: 2 with true sets it, 2 with false or 0 with true does not.
  const Case cases[] = {
      {"today with picks to plan",
       {calm, true, false, false, 2, true, 3, {}},
       {false, brief, true, true, false, true, true, false, false, false}},
      {"today with every pick planned ahead",
       {calm, true, false, false, 2, false, 3, {}},
       {false, brief, true, true, false, true, false, false, false, false}},
      {"today without picks", {calm, true, false, false, 0, true, 0, {}}, {false, brief, true, true, false, true}},
      {"another day", {calm, false, false, false, 0, false, 3, {}}, {false, brief, true, true}},
      {"another day over-full", {full, false, false, false, 0, false, 3, {}}, {true, brief, true, true, true}},
      {"the evening with open cards",
       {calm, true, true, false, 2, true, 1, calm},
       {false, closing, true, true, false, false, false, true, true, true}},
      {"the evening with nothing open",
       {calm, true, true, false, 0, false, 0, std::nullopt},
       {false, closing, true, true, false, false, false, true, false, false}},
      {"an evening flag on another day", {calm, false, true, false, 0, false, 1, calm}, {false, brief, true, true}},
      {"folded", {calm, true, false, true, 2, true, 3, {}}, {false, QStringLiteral("3 u van 4 u beschikbaar")}},
      {"folded and over-full",
       {full, true, true, true, 0, false, 1, calm},
       {true, QStringLiteral("5 u van 4 u beschikbaar")}},
  };
  for (const Case& c : cases) EXPECT_EQ(briefingParts(c.input), c.want) << c.name;
}

TEST(DayBriefingTexts, ClosingLines) {
  struct Case {
    QString got;
    const char* want;
  };
  // One card takes the singular. The too-full mark starts a single minute past the limit, at 241
  // of 240.
  const Case cases[] = {
      {closingDoneText(0), "Vandaag nog niets afgevinkt."},
      {closingDoneText(1), "1 kaart afgerond vandaag."},
      {closingDoneText(2), "2 kaarten afgerond vandaag."},
      {closingOpenText(0), "Er staat niets meer open. Mooi."},
      {closingOpenText(1), "1 kaart staat nog open."},
      {closingOpenText(3), "3 kaarten staan nog open."},
      {closingTomorrowText(briefLoad(60, 0, 240)), "Morgen: 1 u van 4 u beschikbaar"},
      {closingTomorrowText(briefLoad(241, 0, 240)), "Morgen: 4 u 1 van 4 u beschikbaar (te vol)"},
      {closingTomorrowText(briefLoad(0, 0, 0, true)), "Morgen: Geen tijd voor taken op deze dag"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, QString::fromUtf8(c.want));
}

}  // namespace
}  // namespace quorvel
