/*
 * Keeps the index of the current slide within its bounds and tells the caller whether to restart
 * its timer; free functions give a slide's colours and the timing of its elements' entrance.
 */
#include "app/screens/review/recap_player.h"

#include <algorithm>

#include "app/theme/app_palette.h"

namespace quorvel {

RecapPlayer::RecapPlayer(int slideCount) : _count(std::max(slideCount, 1)) {}

RecapPlayer::Timer RecapPlayer::step(int delta) {
  const int target = _index + delta;
  // With 5 slides, a step of +1 from index 4 changes nothing. A step of -1 from index 0 also
  // leaves the index alone, but does restart the timer.
  if (target >= _count) return Timer::keep;
  if (target >= 0) _index = target;
  return Timer::restart;
}

RecapPlayer::Timer RecapPlayer::timerCompleted() { return last() ? Timer::keep : step(1); }

int RecapPlayer::tapStep(double x, double width) { return x < width / 3 ? -1 : 1; }

int RecapPlayer::segmentState(int slide) const {
  if (slide < _index) return 1;
  return slide == _index ? 0 : -1;
}

RecapLook recapLook(RecapKind kind, const AppPalette& palette) {
  switch (kind) {
    case RecapKind::intro:
    case RecapKind::outro:
      return {palette.accent, palette.onAccent};
    case RecapKind::done:
      return {palette.surface, palette.ink};
    case RecapKind::bestDay:
      return {palette.accentSoft, palette.ink};
    case RecapKind::focus:
      return {palette.ink, palette.background};
    case RecapKind::planned:
      return {palette.sunken, palette.ink};
    case RecapKind::postponed:
      return {palette.background, palette.ink};
  }
  return {palette.background, palette.ink};
}

RecapEntrance recapEntrance(int slot) {
  // Slot 2 runs from 0.26 to 0.66; from slot 5 on the start is capped at 0.6, so the end stays
  // within 1. The span of 0.4 keeps the division in recapEntranceProgress clear of zero.
  const double start = std::min(0.13 * slot, 0.6);
  return {start, std::min(start + 0.4, 1.0)};
}

double recapEntranceProgress(int slot, double t) {
  const RecapEntrance e = recapEntrance(slot);
  return std::clamp((t - e.start) / (e.end - e.start), 0.0, 1.0);
}

}  // namespace quorvel
