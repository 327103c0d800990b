#pragma once

#include "platform/export.h"

#include <QImage>

class QWidget;

namespace quorvel {

// The still pictures a glass sheet paints while it slides: the routes below at full resolution
// and its blurred picture scaled to them. They are page-sized, and a fresh image of that size is
// slow to touch for the first time, so the images are kept for the run and painted into again
// whenever no sheet holds them any more (the images handed out share their data with the kept
// ones; a second sheet open at the same time gets images of its own).

// What lies under `panel` within `behind`, at `ratio` (its device pixel ratio is set).
QUORVEL_EXPORT QImage sheetBelowPicture(QWidget* behind, const QWidget* panel, double ratio);
// `picture` scaled to `size` (device pixels) at `ratio`.
QUORVEL_EXPORT QImage sheetShownPicture(const QImage& picture, const QSize& size, double ratio);

// `picture` over `background` and under `scrim`, scaled to `size` (device pixels) at `ratio`: what
// a sheet standing open shows. It takes the shown picture's kept image, which the slide is done with.
QUORVEL_EXPORT QImage sheetOpenPicture(const QImage& picture, const QColor& background, const QColor& scrim,
                                       const QSize& size, double ratio);

// Prepares what the first opening of a sheet would otherwise do in its first frame: the two
// images at the page area's size, touched once, the page's blurred picture once, and the type scale's
// font engines and glyphs. One small step per turn of the event loop; for after the first paint.
QUORVEL_EXPORT void prepareGlassSheets();

// How many of the kept images were made anew: for tests, which check that openings reuse them.
QUORVEL_EXPORT int sheetPicturesMade();

}  // namespace quorvel
