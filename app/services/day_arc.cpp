/*
 * Works out what a day arc shows: positions, free gaps, a caption and a background colour.
 * freeGaps feeds largestGap, whose result arcCaption can turn into the text for remaining time.
 * The functions keep no state and work in minutes of the day.
 */
#include "app/services/day_arc.h"

#include <QHashFunctions>
#include <algorithm>

#include "app/services/date_utils.h"

namespace quorvel {

QString ArcGap::toString() const { return QStringLiteral("ArcGap(%1, %2)").arg(start).arg(end); }

// Hashes the same two fields that equality compares, so equal gaps get equal hashes.
size_t qHash(const ArcGap& gap, size_t seed) { return qHashMulti(seed, gap.start, gap.end); }

// 15:00, minute 900, gives 0.5; minutes before 360 stay at 0.
double arcFraction(int minute) { return std::clamp((minute - 360) / 1080.0, 0.0, 1.0); }

std::vector<ArcGap> freeGaps(std::optional<int> nowMinute, std::optional<AvailabilityWindow> window,
                             const std::vector<MinuteInterval>& busy) {
  std::vector<ArcGap> gaps;
  if (!window) return gaps;
  int cursor = window->start;
  if (nowMinute && *nowMinute > cursor) cursor = *nowMinute;
  const int end = window->end;
  std::vector<MinuteInterval> sorted = busy;
  sortByStart(sorted);
  // With a window of 540–1020 and busy 600–660 and 670–700, the gaps are 540–600 and 700–1020. The
  // ten minutes between the two intervals are too short to list, yet the cursor still moves past
  // them.
  for (const auto& [s, e] : sorted) {
    if (e <= cursor) continue;
    if (s >= end) break;
    if (s - cursor >= 15) gaps.push_back({cursor, s});
    if (e > cursor) cursor = e;
  }
  if (end - cursor >= 15) gaps.push_back({cursor, end});
  return gaps;
}

std::optional<ArcGap> largestGap(const std::vector<ArcGap>& gaps) {
  std::optional<ArcGap> best;
  for (const ArcGap& gap : gaps) {
    // The strict comparison keeps the earlier of two equally long gaps.
    if (!best || gap.length() > best->length()) best = gap;
  }
  return best;
}

// The order of the tests sets which message wins: a finished day comes before a missing window,
// then time being up, then a full day. The gap is read last, once it is known to exist.
ArcCaption arcCaption(bool allDone, std::optional<ArcGap> gap, int open, bool timeUp,
                      std::optional<AvailabilityWindow> window, bool allTicked) {
  if (allDone)
    return {QStringLiteral("Dag klaar"),
            allTicked ? QStringLiteral("Alles is afgevinkt") : QStringLiteral("Niets meer open")};
  if (!window) {
    if (open > 0) {
      return {QStringLiteral("Vrije dag"), QStringLiteral("Geen tijd voor taken, wel %1 open").arg(open)};
    }
    return {QStringLiteral("Vrije dag"), QStringLiteral("Geen tijd voor taken")};
  }
  if (timeUp) {
    if (open == 0) return {QStringLiteral("Tijd is om"), QStringLiteral("Niets meer open")};
    if (open == 1) return {QStringLiteral("Tijd is om"), QStringLiteral("1 taak nog open")};
    return {QStringLiteral("Tijd is om"), QStringLiteral("%1 taken nog open").arg(open)};
  }
  if (!gap) return {QStringLiteral("Dag zit vol"), QStringLiteral("Geen ruimte meer")};
  return {formatPlanned(gap->length()) + QStringLiteral(" vrij"),
          clockText(gap->start) + QStringLiteral(" – ") + clockText(gap->end)};
}

PlainColor skyColor(const SkyPalette& palette, int minute) {
  struct Stop {
    int minute;
    PlainColor color;
  };
  const Stop stops[] = {
      {360, blendColors(palette.surface, palette.accentSoft, 0.3)},
      {600, blendColors(palette.surface, palette.accentSoft, 0.06)},
      {720, palette.surface},
      {1020, blendColors(palette.surface, palette.accentSoft, 0.1)},
      {1140, blendColors(palette.surface, palette.accent, 0.2)},
      {1290, blendColors(palette.surface, palette.muted, 0.16)},
      {1440, blendColors(palette.surface, palette.muted, 0.22)},
  };
  // The clamp keeps the minute within the first and last stop, so the blend factor below stays
  // between 0 and 1.
  const int m = std::clamp(minute, 360, 1440);
  // Finds the first stop at or after the minute. Minute 900 falls between 720 and 1020, which
  // gives a factor of 180 / 300 = 0.6.
  size_t next = 1;
  while (next + 1 < std::size(stops) && stops[next].minute < m) ++next;
  const Stop& before = stops[next - 1];
  const Stop& after = stops[next];
  return blendColors(before.color, after.color, double(m - before.minute) / (after.minute - before.minute));
}

}  // namespace quorvel
