#pragma once

#include <QDate>
#include <QPointF>
#include <optional>
#include <vector>

#include "app/models/availability.h"
#include "app/services/day_arc.h"
#include "app/services/day_layout.h"
#include "app/services/minute_window.h"
#include "platform/export.h"

// Where the day arc's parts stand for one painted size, and when its two animations play.
namespace quorvel {

inline constexpr double kArcHeight = 150;
inline constexpr double kArcLaneStep = 11;
// Beads of deeper columns share the innermost lane, which still lies on the arc.
inline constexpr int kArcDeepestLane = 6;

class QUORVEL_EXPORT DayArcGeometry {
public:
  explicit DayArcGeometry(double width, double height = kArcHeight);

  QPointF center() const { return _center; }
  double radiusX() const { return _radiusX; }
  double radiusY() const { return _radiusY; }

  // The point at fraction f of the day (0 the left end at 06:00, 0.5 the top, 1 the right end),
  // `lane` steps of 11 px inwards (outwards when negative). Neither radius falls below 0, so a
  // point never lands mirrored below the centre.
  QPointF point(double f, double lane = 0) const;

private:
  QPointF _center;
  double _radiusX = 0;
  double _radiusY = 0;
};

// The lane a block's bead stands on: its column, at most the deepest lane.
QUORVEL_EXPORT int beadLane(int column);

// Integer middle minute of a block.
QUORVEL_EXPORT int beadMidMinute(const PlacedBlock& block);

// Radius of a fully grown bead: 5 px and 1 px per half hour, at most 11 px.
QUORVEL_EXPORT double beadRadius(const PlacedBlock& block);

// How far from its centre a bead takes a tap, independent of the animation.
QUORVEL_EXPORT double beadReach(const PlacedBlock& block);

// Where the block's bead stands, on its capped lane.
QUORVEL_EXPORT QPointF beadCenter(const DayArcGeometry& geometry, const PlacedBlock& block);

// The bead's growth during the reveal, 0 to 1 before easing: it starts when the reveal has covered
// 80 % of the way to the bead and is complete 0.2 later.
QUORVEL_EXPORT double beadPop(double reveal, const PlacedBlock& block);

// The block whose bead centre is nearest to the position among those within reach, the first on
// equal distance; null when none is within reach.
QUORVEL_EXPORT const PlacedBlock* beadAt(const DayArcGeometry& geometry, QPointF position,
                                         const std::vector<PlacedBlock>& blocks);

// The sun's fraction: now's place on today, -1 (no sun) on any other day.
QUORVEL_EXPORT double sunTarget(bool isToday, int nowMinute);

// What one build of the arc shows besides its geometry.
struct DayArcFacts {
  ArcCaption caption;
  int skyMinute = 720;  // the minute whose sky fills the card: now on today, noon otherwise
  double sun = -1;      // the sun's target fraction, -1 without a sun
};

// Completed cards leave their time free; free gaps count from now on today, else from the window's start.
QUORVEL_EXPORT DayArcFacts dayArcFacts(int nowMinute, bool isToday, const std::vector<PlacedBlock>& blocks,
                                       const std::vector<MinuteInterval>& busy,
                                       std::optional<AvailabilityWindow> window, bool allDone, int openCount,
                                       bool allTicked = true);

// What a new build of the arc does with its animations.
struct DayArcMotionStep {
  bool restartReveal = false;  // from 0 again, with the sun put at its target at once
  bool glideSun = false;       // from where it stands to the new target
  double sunTarget = -1;
  bool operator==(const DayArcMotionStep&) const = default;
};

// The reveal plays at the first build and whenever the day or "all done" changes; the sun glides
// only when its target moves between two builds of the same day and state.
class QUORVEL_EXPORT DayArcMotion {
public:
  DayArcMotionStep update(QDate date, bool allDone, double sunTarget);
  // The next update plays the reveal again, as at the first build (the arc shown anew).
  void reset() { _key.reset(); }

private:
  struct Key {
    QDate date;
    bool allDone = false;
    bool operator==(const Key&) const = default;
  };
  std::optional<Key> _key;
  double _sunTarget = -1;
};

}  // namespace quorvel
