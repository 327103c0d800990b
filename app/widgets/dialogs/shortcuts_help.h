#pragma once

#include "platform/export.h"

#include <QCoro/QCoroTask>

namespace quorvel {

class Navigator;

// The "Sneltoetsen" overview of the keyboard commands, as a dialog over the current page. It
// completes when the dialog closes.
QUORVEL_EXPORT QCoro::Task<void> showShortcutsHelp(Navigator& navigator);

}  // namespace quorvel
