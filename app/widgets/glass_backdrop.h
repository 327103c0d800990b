#pragma once

#include "platform/export.h"

#include <QtGlobal>

class QPainter;
class QPainterPath;

namespace quorvel {

// A live blur renders what lies behind at a quarter of its size, and gives up after a few frames
// over the budget: the panel's tint then covers instead.
inline constexpr double kGlassLiveBlurScale = 0.25;
inline constexpr qint64 kGlassLiveBlurBudgetNs = 4'000'000;
inline constexpr int kGlassSlowFramesBeforeCover = 3;

// Whether a live blur still fits its frame; kept by whoever paints it, from frame to frame.
struct GlassBlurBudget {
  int slowFrames = 0;
  bool inBudget() const { return slowFrames < kGlassSlowFramesBeforeCover; }
  // Counts a frame that took `ns`.
  void count(qint64 ns) { slowFrames = ns > kGlassLiveBlurBudgetNs ? slowFrames + 1 : 0; }
};

// For glass painted on a layer over the page area (a drag preview): blurs what the page area shows
// under `outline` (in the painter's coordinates, turned and scaled as it paints) with `blurSigma`
// and paints it inside the outline. Paints nothing and answers false when the painter does not
// paint a widget of the page area's window, or once `budget` is spent.
QUORVEL_EXPORT bool paintGlassBackdrop(QPainter& painter, const QPainterPath& outline, double blurSigma,
                                       GlassBlurBudget& budget);

}  // namespace quorvel
