#pragma once

#include "app/input/shortcut_binding.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace quorvel {

class Navigator;
class ProviderContainer;
class UndoEntry;
struct ScreenContext;

// True exactly while a search page exists: the search page sets it when made and clears it when
// it goes.
extern QUORVEL_EXPORT bool searchScreenOpen;

// What the actions open that other parts of the program make; an empty one opens nothing (the
// search falls back to its stand-in page).
struct AppActionTargets {
  std::function<QWidget*()> searchScreen;                                     // a new search page
  std::function<QCoro::Task<void>(Navigator&, ProviderContainer&)> quickAdd;  // on the root navigator
};
QUORVEL_EXPORT void setAppActionTargets(AppActionTargets targets);

// The one way to a board: its page, pushed on the context's navigator.
QUORVEL_EXPORT void openBoard(ScreenContext& context, const QString& boardId);
// The board's page, which opens the sheet of card `cardId` once the board has loaded.
QUORVEL_EXPORT void openBoard(ScreenContext& context, const QString& boardId, const QString& cardId);
// The one way to the search: its page pushed on `navigator`, unless a search page exists already.
QUORVEL_EXPORT void openSearch(Navigator& navigator);

// The commands of the keyboard, the boards home and the settings screen. Except
// announceUndoable they do nothing unless a user is signed in, and nothing without the frame's
// navigator or message bar. No failure leaves them.
QUORVEL_EXPORT void openSearch(ProviderContainer& ref);
QUORVEL_EXPORT void openQuickAdd(ProviderContainer& ref);
QUORVEL_EXPORT QCoro::Task<void> undoLastAction(ProviderContainer& ref);
QUORVEL_EXPORT void showHelp(ProviderContainer& ref);
// The entry's label for 6 seconds with "Ongedaan maken", which undoes exactly this entry.
QUORVEL_EXPORT void announceUndoable(ProviderContainer& ref, UndoEntry entry);

// The root's keyboard commands, in priority order.
QUORVEL_EXPORT QList<ShortcutBinding> rootShortcutBindings(ProviderContainer& ref);

}  // namespace quorvel
