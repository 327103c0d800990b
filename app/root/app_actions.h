#pragma once

#include "app/widgets/keys/shortcut_binding.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class QWidget;

namespace quorvel {

class ProviderContainer;
class UndoEntry;
struct ScreenContext;

// The commands of the keyboard. Except announceUndoable they do nothing unless a user is signed
// in, and nothing without the frame's navigator or message bar. No failure leaves them but
// undoLastAction's, which its caller says. The search and quick add open through the context's
// openers.
QUORVEL_EXPORT void searchFromKeys(ScreenContext& context);
QUORVEL_EXPORT void quickAddFromKeys(ScreenContext& context);
QUORVEL_EXPORT QCoro::Task<void> undoLastAction(ProviderContainer& ref);
QUORVEL_EXPORT void showHelp(ProviderContainer& ref);
// The entry's label for 6 seconds with "Ongedaan maken", which undoes exactly this entry; the
// message carries `tag`, so it can be withdrawn when the entry leaves the history.
QUORVEL_EXPORT void announceUndoable(ProviderContainer& ref, UndoEntry entry, const QString& tag = {});

// The root's keyboard commands, in priority order, over `context`, which outlives them.
QUORVEL_EXPORT QList<ShortcutBinding> rootShortcutBindings(ScreenContext& context);

}  // namespace quorvel
