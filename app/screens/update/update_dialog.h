#pragma once

#include "app/models/update_info.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>

namespace quorvel {

class Navigator;

// "Nieuwe versie beschikbaar": "Later" closes it, "Downloaden" closes it and opens the download
// link in the desktop's browser. A tap outside does not close it. Completes when it closes.
QUORVEL_EXPORT QCoro::Task<void> showUpdateDialog(Navigator& navigator, UpdateInfo info);

}  // namespace quorvel
