#pragma once

#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QImage>

#include <optional>

class QWidget;

namespace quorvel {

// The picture's scale for a screen of `devicePixelRatio`: a fraction of its resolution.
QUORVEL_EXPORT double screenPictureScale(double devicePixelRatio);

// A Gaussian blur of `image` with `sigma` pixels on both axes, edges clamped: three box passes
// each way, which match a Gaussian closely at a cost that does not grow with sigma.
QUORVEL_EXPORT QImage gaussianBlur(const QImage& image, double sigma);

// The same blur by Qt's own blur effect through a graphics scene, edges clamped: what the box
// passes above are measured against (they are several times faster).
QUORVEL_EXPORT QImage sceneBlur(const QImage& image, double sigma);

// `source` scaled bilinearly to fill `into` (its size and 32-bit format kept), pixel centres
// mapped as QPainter's smooth transform maps them and edges clamped. Separable and in integers:
// a blurred picture goes up to the screen's size several times cheaper than through QPainter.
QUORVEL_EXPORT void upscaleBilinear(const QImage& source, QImage& into);

// `widget` rendered (with its children) into an image at `scale` times its logical size.
QUORVEL_EXPORT QImage renderWidget(QWidget* widget, double scale, const QRect& area = {});

// What lies under `panel` within `behind` (an ancestor), rendered at `scale`: the panel itself
// and what is stacked over it stay out.
QUORVEL_EXPORT QImage renderUnder(QWidget* behind, const QWidget* panel, double scale);
// The same into an image of renderUnderSize(panel, scale), which it overwrites.
QUORVEL_EXPORT void renderUnder(QImage& into, QWidget* behind, const QWidget* panel, double scale);
QUORVEL_EXPORT QSize renderUnderSize(const QWidget* panel, double scale);

// The page area (appCaptureKey) rendered small and blurred, under the crash guard's flags; none
// when there is no page area, the picture is disabled, or anything fails.
QUORVEL_EXPORT QCoro::Task<std::optional<QImage>> photographScreen();

}  // namespace quorvel
