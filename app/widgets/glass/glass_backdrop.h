#pragma once

#include "platform/export.h"

#include <QImage>
#include <QRect>
#include <QtGlobal>

class QColor;
class QPainter;

namespace quorvel {

// A live blur works on what lies behind at a quarter of its size, and gives up after a few frames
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

// What the page area shows under part of a layer over it, blurred: `picture` stands for `area` (in
// the layer's coordinates) at about kGlassLiveBlurScale.
struct GlassBackdrop {
  QImage picture;
  QRect area;
  bool isNull() const { return picture.isNull() || area.isEmpty(); }
};

// For glass painted on a layer over the page area (a drag preview): what the page area shows under
// `area` (in the coordinates of the widget `painter` paints), blurred by `blurSigma`, clipped to
// the page area. While the painter paints the window's backing store, what lies under the layer
// has been painted there already in this frame and is read from it; any other painter (a picture
// of the window) gets the page area rendered. Null when the painter paints no widget of the page
// area's window.
QUORVEL_EXPORT GlassBackdrop glassBackdrop(QPainter& painter, QRect area, double blurSigma);

// How much of what lies behind shows through `face` where `mask` covers (both premultiplied ARGB
// of one size): an 8-bit image of that size, from 0 (nothing) to 255.
QUORVEL_EXPORT QImage glassTransmission(const QImage& face, const QImage& mask);
// Glass: `face` over `backdrop`, let through as `transmission` says, into `out` (made at the face's
// size and ratio). `face` stands for `box`, in the backdrop's coordinates; beyond the backdrop
// its edge is stretched.
QUORVEL_EXPORT void composeGlass(const QImage& face, const QImage& transmission, const GlassBackdrop& backdrop,
                                 QRect box, QImage& out);
// The same over one colour where no blur can be had.
QUORVEL_EXPORT void composeGlass(const QImage& face, const QImage& transmission, const QColor& cover, QImage& out);

}  // namespace quorvel
