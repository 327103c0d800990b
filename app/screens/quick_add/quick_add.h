#pragma once

#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quorvel {

class Navigator;

// Whether a quick-add dialog is open on the navigator or its card is still being added: one at a
// time, as the program has one navigator.
QUORVEL_EXPORT bool quickAddOpen(const Navigator& navigator);

// Opens the quick-add dialog "Naar je inbox" on the context's navigator and adds what it returns
// to the inbox, announced. Ignored while a quick add is running already.
QUORVEL_EXPORT QCoro::Task<void> showQuickAdd(ScreenContext context);

}  // namespace quorvel
