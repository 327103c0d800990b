#pragma once

#include "platform/export.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace quorvel {

// Marks the row of a page's header controls: while its page is the top page, the reminder banners
// stand below it rather than over its controls.
QUORVEL_EXPORT void markPageHeader(QWidget* header);
// The headers marked and still alive.
QUORVEL_EXPORT const std::vector<QPointer<QWidget>>& markedPageHeaders();

// The object name of the frame that lays the banners out; a marked header that moves asks it to
// lay out again.
inline const char* const kPageHeaderFrameName = "root-frame";

}  // namespace quorvel
