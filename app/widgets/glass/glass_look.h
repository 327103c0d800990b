#pragma once

#include "app/theme/app_palette.h"
#include "platform/export.h"

#include <QColor>
#include <QGradientStops>

#include <optional>

namespace quorvel {

// The fixed colours of glass, apart from the palette's.
namespace glass_colors {
inline const QColor kTintDarkOverPicture = QColor(0x2B, 0x26, 0x23);
inline const QColor kTintDark = QColor(0x1C, 0x1C, 0x1E);
inline const QColor kTintLight = QColor(0xFF, 0xFF, 0xFF);
inline const QColor kSheetScrim = QColor(0x10, 0x0C, 0x0A);
}  // namespace glass_colors

// What a glass panel paints, bottom to top, for one theme and one place.
struct QUORVEL_EXPORT GlassLook {
  bool liveBlur = false;            // what lies behind is blurred under the layers
  double tintOpacity = 0.0;         // the alpha of `tint`
  QColor shade;                     // fills the panel first
  QColor tint;                      // the tint box
  QColor border;                    // the tint box's 1-pixel edge
  QColor glowStart;                 // accent glow, top-left, fading to transparent at bottom-right
  QColor sheenStart;                // white sheen, top-left, transparent from 40 % on
  QColor muted;                     // the muted text colour of the content
  std::optional<QColor> inputFill;  // text fields inside, when they are filled differently

  bool operator==(const GlassLook&) const = default;
};

// `sheetBackdrop`: none outside a glass sheet, else whether the sheet has its picture.
// `blurInBudget`: false once a live blur has cost more than a frame allows; the tint then covers.
QUORVEL_EXPORT GlassLook glassLook(const AppPalette& palette, bool dark, std::optional<bool> sheetBackdrop,
                                   double blurSigma, double opacity, bool blurInBudget = true);

// Shade, tint, glow and sheen laid over one another, as the stops of one gradient from the
// panel's top-left to its bottom-right corner: one fill where the layers took four.
QUORVEL_EXPORT QGradientStops glassFaceStops(const GlassLook& look);

// The palette of a glass panel's content: `muted` moved 55 % of the way to `ink`.
QUORVEL_EXPORT AppPalette glassContentPalette(const AppPalette& outer);

// The scrim of a glass sheet at `t` (0 closed, 1 open).
QUORVEL_EXPORT QColor glassSheetScrim(bool withPicture, double t);

}  // namespace quorvel
