#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <functional>

#include "app/theme/app_palette.h"
#include "platform/export.h"

class QPainter;

namespace quorvel {

// Which palette colour a control's content takes, so it follows a theme change.
enum class Tone { ink, muted, accent, onAccent, danger };

QUORVEL_EXPORT QColor toneColor(const AppPalette& palette, Tone tone);

// Hover and press tint the control with its content colour.
struct StateLayer {
  double hover = 0.08;
  double pressed = 0.12;
  double disabledContent = 0.38;
  double disabledFill = 0.12;
};

// The keyboard focus ring, drawn along the inside of the control's shape so it needs no room around
// it: accent, or ink on an accent fill.
struct FocusRingMetrics {
  double width = 2.0;
};

QUORVEL_EXPORT void paintFocusRing(QPainter& painter, const QRectF& shape, double radius, const QColor& color,
                                   const FocusRingMetrics& metrics = {});
// Paints what `shape` draws at `opacity`: drawn with opaque colours into `scratch` (made the size of
// the painter's image), then laid on at once. Qt's raster engine hands a translucent fill of more
// than about a hundred spans (an antialiased curve is a span per edge pixel) to its thread pool and
// waits for it, while opaque fills and whole-image copies stay on this thread. The painter must
// paint on a QImage and have no clip that is not one rectangle.
QUORVEL_EXPORT void paintWithOpacity(QPainter& painter, QImage& scratch, double opacity,
                                     const std::function<void(QPainter&)>& shape);

// Focus by Tab, Backtab or a shortcut shows the ring; a click focuses without it.
QUORVEL_EXPORT bool isKeyboardFocus(Qt::FocusReason reason);

}  // namespace quorvel
