#pragma once

#include "app/models/update_info.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>

namespace quorvel {

class MessageBar;
class Navigator;

// "Nieuwe versie beschikbaar": "Later" closes it, "Downloaden" closes it and opens the download
// link in the desktop's browser. A tap outside does not close it. Completes when it closes.
// `messages` tells of a download that could not be opened; none says nothing.
QUORVEL_EXPORT QCoro::Task<void> showUpdateDialog(Navigator& navigator, MessageBar* messages, UpdateInfo info);

}  // namespace quorvel
