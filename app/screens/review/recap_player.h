#pragma once

#include <QColor>

#include "app/services/recap.h"
#include "platform/export.h"

namespace quorvel {

struct AppPalette;

// Which slide of the week recap is shown and what its slide timer does; the timer itself is the
// screen's. Every step, from the timer or a tap, goes through `step`, which checks the bounds.
class QUORVEL_EXPORT RecapPlayer {
public:
  explicit RecapPlayer(int slideCount);

  int index() const { return _index; }
  int slideCount() const { return _count; }
  bool last() const { return _index == _count - 1; }

  // What a step did to the slide timer.
  enum class Timer { keep, restart };

  // Past the last slide nothing happens; before the first the first slide plays again.
  Timer step(int delta);
  // The slide timer ran out: the next slide, or nothing on the last one.
  Timer timerCompleted();

  // -1 for a tap in the left third of the surface, else +1.
  static int tapStep(double x, double width);

  // A long press stops the timer where it stands; its release lets it run on except on the last slide.
  bool resumesAfterHold() const { return !last(); }

  // 1 for a slide already shown, 0 for the current one, -1 for one still to come.
  int segmentState(int slide) const;

private:
  int _count = 0;
  int _index = 0;
};

struct RecapLook {
  QColor background;
  QColor foreground;  // text, segments and icons
};
QUORVEL_EXPORT RecapLook recapLook(RecapKind kind, const AppPalette& palette);

// The part of the slide body's entrance during which an element in slot k moves in, as fractions.
struct RecapEntrance {
  double start = 0;
  double end = 0;
};
QUORVEL_EXPORT RecapEntrance recapEntrance(int slot);
// Its progress, 0 to 1 before easing, at the entrance's value t.
QUORVEL_EXPORT double recapEntranceProgress(int slot, double t);

}  // namespace quorvel
