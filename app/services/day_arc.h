#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "app/models/availability.h"
#include "app/services/minute_window.h"
#include "app/services/plain_color.h"

namespace quorvel {

// A free stretch of the day, in minutes of the day.
struct ArcGap {
  int start = 0;
  int end = 0;

  int length() const { return end - start; }
  QString toString() const;  // "ArcGap(600, 690)"
  friend bool operator==(const ArcGap&, const ArcGap&) = default;
};

size_t qHash(const ArcGap& gap, size_t seed = 0);

struct ArcCaption {
  QString headline;
  QString subline;
};

// The palette colours the sky is blended from.
struct SkyPalette {
  PlainColor surface;
  PlainColor accentSoft;
  PlainColor accent;
  PlainColor muted;
};

// Position on the arc from 06:00 (0.0) to 24:00 (1.0).
double arcFraction(int minute);

// Free stretches of at least 15 minutes inside the window, after the current minute when given.
std::vector<ArcGap> freeGaps(std::optional<int> nowMinute, std::optional<AvailabilityWindow> window,
                             const std::vector<MinuteInterval>& busy);

// The longest gap, the first among equals.
std::optional<ArcGap> largestGap(const std::vector<ArcGap>& gaps);

// A done day whose open cards were moved away rather than ticked (allTicked false) says "Niets meer
// open" under "Dag klaar".
ArcCaption arcCaption(bool allDone, std::optional<ArcGap> gap, int open, bool timeUp,
                      std::optional<AvailabilityWindow> window, bool allTicked = true);

// Background colour of the arc at a minute of the day.
PlainColor skyColor(const SkyPalette& palette, int minute);

}  // namespace quorvel

template <>
struct std::hash<quorvel::ArcGap> {
  size_t operator()(const quorvel::ArcGap& gap) const { return quorvel::qHash(gap); }
};
