/*
 * Turns minutes of the day into places on a half ellipse, and a day's blocks into beads, caption
 * and sun position. Painting and hit testing both go through the same bead centre and radius, so a
 * tap lands where the bead is drawn. Only the motion object keeps state between calls; the rest is
 * computed from its arguments.
 */
#include "app/screens/today/day_arc_geometry.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr double kDayArcGeometryPi = 3.14159265358979323846;

}  // namespace

// The arc's top stays 12 below the upper edge; the half width stops growing at 420, reached at
// width 908. Tiny sizes give radius 0, not a negative one.
DayArcGeometry::DayArcGeometry(double width, double height)
    : _center(width / 2, height - 22),
      _radiusX(std::max(0.0, std::min(width / 2 - 34, 420.0))),
      _radiusY(std::max(0.0, height - 34)) {}

// Fraction 0 is the left end, 0.5 the top, 1 the right end. Positive lanes move inward, negative
// ones outward.
QPointF DayArcGeometry::point(double f, double lane) const {
  const double a = f * kDayArcGeometryPi + kDayArcGeometryPi;
  const double rx = std::max(0.0, _radiusX - kArcLaneStep * lane);
  const double ry = std::max(0.0, _radiusY - kArcLaneStep * lane);
  return {_center.x() + std::cos(a) * rx, _center.y() + std::sin(a) * ry};
}

int beadLane(int column) { return std::clamp(column, 0, kArcDeepestLane); }

int beadMidMinute(const PlacedBlock& block) { return (block.start + block.end) / 2; }

// 30 minutes give 6, 60 give 7; from 180 on it stays 11.
double beadRadius(const PlacedBlock& block) { return 5 + std::min((block.end - block.start) / 30.0, 6.0); }

double beadReach(const PlacedBlock& block) { return beadRadius(block) + 12; }

QPointF beadCenter(const DayArcGeometry& geometry, const PlacedBlock& block) {
  return geometry.point(arcFraction(beadMidMinute(block)), beadLane(block.column));
}

// At fraction 0.5 a bead grows while the reveal goes from 0.4 to 0.6; at 1 it is full just as the
// reveal ends.
double beadPop(double reveal, const PlacedBlock& block) {
  return std::clamp((reveal - 0.8 * arcFraction(beadMidMinute(block))) / 0.2, 0.0, 1.0);
}

// Where reaches overlap the nearest centre wins, the earlier block on a tie. The result points
// into `blocks`.
const PlacedBlock* beadAt(const DayArcGeometry& geometry, QPointF position, const std::vector<PlacedBlock>& blocks) {
  const PlacedBlock* best = nullptr;
  double bestDistance = 0;
  for (const PlacedBlock& block : blocks) {
    const QPointF d = beadCenter(geometry, block) - position;
    const double distance = std::hypot(d.x(), d.y());
    if (distance > beadReach(block)) continue;
    if (!best || distance < bestDistance) {
      best = &block;
      bestDistance = distance;
    }
  }
  return best;
}

// -1 means no sun.
double sunTarget(bool isToday, int nowMinute) { return isToday ? arcFraction(nowMinute) : -1; }

DayArcFacts dayArcFacts(int nowMinute, bool isToday, const std::vector<PlacedBlock>& blocks,
                        const std::vector<MinuteInterval>& busy, std::optional<AvailabilityWindow> window, bool allDone,
                        int openCount, bool allTicked) {
  std::vector<MinuteInterval> occupied = busy;
  // A completed card gives its time back to the gaps; a block without a card still takes it.
  for (const PlacedBlock& block : blocks) {
    if (!block.card || !block.card->card().completed()) occupied.emplace_back(block.start, block.end);
  }
  const std::optional<int> from = isToday ? std::optional<int>(nowMinute) : std::nullopt;
  const std::optional<ArcGap> gap = largestGap(freeGaps(from, window, occupied));
  const bool timeUp = isToday && window && nowMinute >= window->end;
  return {arcCaption(allDone, gap, openCount, timeUp, window, allTicked), isToday ? nowMinute : 720,
          sunTarget(isToday, nowMinute)};
}

DayArcMotionStep DayArcMotion::update(QDate date, bool allDone, double sunTarget) {
  const Key key{date, allDone};
  DayArcMotionStep step;
  step.sunTarget = sunTarget;
  if (_key != key) {
    step.restartReveal = true;
  } else {
    step.glideSun = sunTarget != _sunTarget;
  }
  _key = key;
  _sunTarget = sunTarget;
  return step;
}

}  // namespace quorvel
