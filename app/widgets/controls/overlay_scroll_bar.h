#pragma once

#include "platform/export.h"

class QScrollArea;
class QScrollBar;
class QWidget;

namespace quorvel {

// A vertical bar of `host`'s own that stands in for `area`'s: shown only while the area can
// scroll, moved by it and moving it. The host places it, often over padding, so the area's content
// keeps its width when the bar appears (a bar taking its width from the area would lay out all
// that content again).
QUORVEL_EXPORT QScrollBar* overlayScrollBar(QScrollArea* area, QWidget* host);

}  // namespace quorvel
