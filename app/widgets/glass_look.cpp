/*
 * Chooses a glass panel's colours from the theme, what its sheet has behind it and whether its
 * live blur is affordable. An absent `sheetBackdrop` means no sheet; false means a sheet without a
 * picture, which needs a denser tint.
 */
#include "app/widgets/glass_look.h"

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
  // With no picture or blur to soften what lies behind, the tint has to cover it.
  const bool covering = withoutPicture || (blurSigma > 0.0 && !blurInBudget);
  // Covering only raises the opacity: 0.78 becomes 0.94, while 0.97 stays. Over a picture the
  // caller's opacity is ignored.
  look.tintOpacity = covering ? std::max(opacity, 0.94) : withPicture ? 0.58 : opacity;
  const QColor tint = withPicture ? (dark ? glass_colors::kTintDarkOverPicture : glass_colors::kTintLight)
                                  : (dark ? glass_colors::kTintDark : glass_colors::kTintLight);
  look.tint = withOpacity(tint, look.tintOpacity);
  look.shade = withOpacity(Qt::black, withPicture ? 0.0 : (dark ? 0.26 : 0.09));
  look.border = withPicture ? withOpacity(Qt::white, dark ? 0.16 : 0.7) : withOpacity(Qt::black, 0.08);
  look.glowStart = withOpacity(palette.accent, withPicture ? 0.09 : 0.07);
  look.sheenStart = withOpacity(Qt::white, dark ? (withPicture ? 0.22 : 0.16) : (withPicture ? 0.55 : 0.4));
  look.muted = glassContentPalette(palette).muted;
  // In every other case `inputFill` keeps its default.
  if (dark && withPicture) look.inputFill = withOpacity(Qt::white, 0.07);
  return look;
}

AppPalette glassContentPalette(const AppPalette& outer) {
  return outer.copyWith({.muted = lerpColor(outer.muted, outer.ink, 0.55)});
}

QColor glassSheetScrim(bool withPicture, double t) {
  // `t` scales the scrim: at 0.5 without a picture its opacity is 0.19.
  return withOpacity(glass_colors::kSheetScrim, t * (withPicture ? 0.14 : 0.38));
}

}  // namespace quorvel
