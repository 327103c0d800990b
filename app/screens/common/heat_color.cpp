/*
 * Blends a palette colour over the surface by load level; levels below 1 give the bare surface and
 * levels above 4 count as 4.
 */
#include "app/screens/common/heat_color.h"

namespace quorvel {

namespace {

QColor heatColorOver(const QColor& base, const QColor& top, double opacity) {
  // The colour's own alpha counts too: an opaque one at 0.28 keeps 0.72 of the base in each
  // channel.
  const double a = top.alphaF() * opacity;
  const auto mix = [&](double b, double t) { return b * (1 - a) + t * a; };
  QColor out;
  out.setRgbF(float(mix(base.redF(), top.redF())), float(mix(base.greenF(), top.greenF())),
              float(mix(base.blueF(), top.blueF())), 1.0f);
  return out;
}

}  // namespace

QColor heatColor(const AppPalette& palette, int level) {
  static constexpr double kHeatOpacity[] = {0.0, 0.07, 0.16, 0.28, 0.5};
  QColor surface = palette.surface;
  surface.setAlpha(255);
  if (level < 1) return surface;
  if (level >= 4) return heatColorOver(surface, palette.danger, kHeatOpacity[4]);
  return heatColorOver(surface, palette.accent, kHeatOpacity[level]);
}

}  // namespace quorvel
