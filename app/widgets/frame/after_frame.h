#pragma once

#include "platform/export.h"

class QWidget;

namespace quorvel {

// Destroys `widget`, already hidden, once its window has painted the frame without it: at the
// place in the event queue where deleteLater would have, so no later turn of the event loop
// reaches it, but that frame does not wait for a big page's teardown. Nothing happens when the
// widget is gone by then.
QUORVEL_EXPORT void destroyAfterFrame(QWidget* widget);

}  // namespace quorvel
