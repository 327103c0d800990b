/*
 * Chooses the colours and opacities of a glass panel and flattens its layers into gradient stops.
 * glassLook settles first whether a picture, a live blur or nothing blurred lies behind, and the
 * later choices follow from that. glassFaceStops then takes the finished look and blends its tint,
 * shade, glow and sheen. No state is kept between calls.
 */
#include "app/widgets/glass/glass_look.h"

#include <algorithm>

namespace quorvel {

GlassLook glassLook(const AppPalette& palette, bool dark, std::optional<bool> sheetBackdrop, double blurSigma,
                    double opacity, bool blurInBudget) {
  // A panel that blurs live shows what lies behind it even inside a sheet, so it keeps its own tint.
  const bool inSheet = blurSigma == 0.0 && sheetBackdrop.has_value();
  const bool withPicture = inSheet && *sheetBackdrop;
  const bool withoutPicture = inSheet && !*sheetBackdrop;

  GlassLook look;
  look.liveBlur = blurSigma > 0.0 && blurInBudget;
  // With nothing blurred behind, the tint has to hide the content itself: an opacity of 0.6 rises
  // to 0.94, while 0.97 stays.
  const bool covering = withoutPicture || (blurSigma > 0.0 && !blurInBudget);
  look.tintOpacity = covering ? std::max(opacity, 0.94) : withPicture ? 0.58 : opacity;
  const QColor tint = withPicture ? (dark ? glass_colors::kTintDarkOverPicture : glass_colors::kTintLight)
                                  : (dark ? glass_colors::kTintDark : glass_colors::kTintLight);
  look.tint = withOpacity(tint, look.tintOpacity);
  look.shade = withOpacity(Qt::black, withPicture ? 0.0 : (dark ? 0.26 : 0.09));
  look.border = withPicture ? withOpacity(Qt::white, dark ? 0.16 : 0.7) : withOpacity(Qt::black, 0.08);
  look.glowStart = withOpacity(palette.accent, withPicture ? 0.09 : 0.07);
  look.sheenStart = withOpacity(Qt::white, dark ? (withPicture ? 0.22 : 0.16) : (withPicture ? 0.55 : 0.4));
  look.muted = glassContentPalette(palette).muted;
  // In the other cases inputFill keeps the default GlassLook gives it.
  if (dark && withPicture) look.inputFill = withOpacity(Qt::white, 0.07);
  return look;
}

namespace {

// Channels are already multiplied by alpha, so stacking layers needs one formula for all four.
struct GlassLookPremultiplied {
  double r = 0, g = 0, b = 0, a = 0;
};

GlassLookPremultiplied glassLookPremultiplied(const QColor& c, double alphaScale = 1.0) {
  const double a = c.alphaF() * alphaScale;
  return {c.redF() * a, c.greenF() * a, c.blueF() * a, a};
}

// `top` over `below`, premultiplied.
GlassLookPremultiplied glassLookOver(const GlassLookPremultiplied& top, const GlassLookPremultiplied& below) {
  const double keep = 1.0 - top.a;
  return {top.r + below.r * keep, top.g + below.g * keep, top.b + below.b * keep, top.a + below.a * keep};
}

}  // namespace

QGradientStops glassFaceStops(const GlassLook& look) {
  // Shade lies lowest, with tint over it; neither varies along the gradient, so they are mixed
  // once.
  const GlassLookPremultiplied base =
      glassLookOver(glassLookPremultiplied(look.tint), glassLookPremultiplied(look.shade));
  // Past the sheen the mix is linear along the gradient; within it, the sheen's fade times the
  // glow's is not, and a stop every 5 % keeps the straight pieces within a shade of it.
  QGradientStops stops;
  for (const double t : {0.0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 1.0}) {
    const GlassLookPremultiplied glow = glassLookPremultiplied(look.glowStart, 1.0 - t);
    // The sheen fades out by 0.4: at t = 0.2 half its alpha is left.
    const GlassLookPremultiplied sheen = glassLookPremultiplied(look.sheenStart, t < 0.4 ? 1.0 - t / 0.4 : 0.0);
    const GlassLookPremultiplied mixed = glassLookOver(sheen, glassLookOver(glow, base));
    QColor color = Qt::transparent;
    // QColor wants straight channels, so alpha is divided out again; at zero alpha that would
    // divide by zero, and the stop stays transparent.
    if (mixed.a > 0)
      color = QColor::fromRgbF(float(mixed.r / mixed.a), float(mixed.g / mixed.a), float(mixed.b / mixed.a),
                               float(mixed.a));
    stops.append({t, color});
  }
  return stops;
}

AppPalette glassContentPalette(const AppPalette& outer) {
  return outer.copyWith({.muted = lerpColor(outer.muted, outer.ink, 0.55)});
}

QColor glassSheetScrim(bool withPicture, double t) {
  // Opacity grows linearly with t, which is not clamped here: t = 0.5 gives 0.07 over a picture
  // and 0.19 without.
  return withOpacity(glass_colors::kSheetScrim, t * (withPicture ? 0.14 : 0.38));
}

}  // namespace quorvel
