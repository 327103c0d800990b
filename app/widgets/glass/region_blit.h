#pragma once

#include "platform/export.h"

#include <QPoint>

class QColor;
class QImage;
class QPainter;
class QRegion;

namespace quorvel {

// Copies what of `picture` (its top left at `at` in the painter's coordinates, at the picture's
// device pixel ratio) lies within `region`, one rectangle of it at a time. Within a clip of one
// rectangle the raster engine copies the lines itself; a clip of several hands a tall copy to its
// pool of threads and waits for them.
QUORVEL_EXPORT void blitRegion(QPainter& painter, const QRegion& region, const QImage& picture, QPoint at);
// Fills `region` with `colour` the same way, one rectangle at a time.
QUORVEL_EXPORT void fillRegion(QPainter& painter, const QRegion& region, const QColor& colour);

}  // namespace quorvel
