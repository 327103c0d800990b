/*
 * Carries out the commands that shortcuts and screens share: opening boards, the search, quick add
 * and the help, and undoing. The commands that take the container check the sign-in first, except
 * announceUndoable, then find the navigator or message bar through the global keys and stop
 * quietly when it is absent. Work that takes time is handed to detach, so the caller never waits
 * for it, except in undoLastAction, which is itself a task.
 */
#include "app/shell/app_actions.h"

#include "app/auth/auth_providers.h"
#include "app/screens/board/board_screen.h"
#include "app/screens/placeholder/placeholder_page.h"
#include "app/shell/app_keys.h"
#include "app/shell/message_bar.h"
#include "app/shell/navigator.h"
#include "app/shell/screen_context.h"
#include "app/state/undo_provider.h"
#include "app/widgets/shortcuts_help.h"
#include "platform/detach.h"
#include "platform/provider_container.h"
#include "platform/report_failure.h"

#include <chrono>
#include <exception>

namespace quorvel {

bool searchScreenOpen = false;

namespace {

// The static inside the function is built on first use, so the targets can be set or read at any
// point of start-up. Until they are set, both functions are empty.
AppActionTargets& targets() {
  static AppActionTargets held;
  return held;
}

constexpr std::chrono::seconds kSayTime{3};
constexpr std::chrono::seconds kAnnounceTime{6};

bool signedIn(ProviderContainer& ref) { return ref.read(authProvider).status == AuthStatus::signedIn; }

void sayAfterAction(const QString& text, std::optional<MessageAction> action = std::nullopt,
                    std::chrono::milliseconds duration = kSayTime) {
  MessageBar* messages = appMessengerKey.current();
  if (!messages) return;
  // Earlier messages are cleared first, so the newest outcome does not wait behind older ones.
  messages->clearMessages();
  messages->showMessage({.text = text, .action = std::move(action), .duration = duration});
}

// The boundary of every action: what goes wrong is reported, never raised into a key handler.
template <typename F>
void guarded(const char* what, F&& action) {
  // This catches only what is thrown while the action itself runs. A task that fails after it has
  // been suspended is past this block, which is why the actions pass their tasks to detach.
  try {
    action();
  } catch (...) {
    reportFailure(what, std::current_exception());
  }
}

// The entry is taken by value so that the running task owns it, even if the message that started
// it is gone. `ref` is only a reference and must outlive the task.
QCoro::Task<void> undoAnnounced(ProviderContainer& ref, UndoEntry entry) {
  try {
    co_await ref.notifier(undoProvider)->undoEntry(std::move(entry));
  } catch (...) {
    sayAfterAction(QStringLiteral("Ongedaan maken is niet gelukt."));
  }
}

}  // namespace

void setAppActionTargets(AppActionTargets next) { targets() = std::move(next); }

void openBoard(ScreenContext& context, const QString& boardId) {
  guarded("opening a board",
          [&] { detach(context.navigator.pushPage(new BoardScreen(context, boardId)), "opening a board"); });
}

void openBoard(ScreenContext& context, const QString& boardId, const QString& cardId) {
  guarded("opening a board",
          [&] { detach(context.navigator.pushPage(new BoardScreen(context, boardId, cardId)), "opening a board"); });
}

void openSearch(Navigator& navigator) {
  guarded("opening the search", [&] {
    // A second press while a search page exists must not stack another one on top.
    if (searchScreenOpen) return;
    QWidget* page = targets().searchScreen ? targets().searchScreen() : newSearchPlaceholder();
    if (page) detach(navigator.pushPage(page), "the search page");
  });
}

void openSearch(ProviderContainer& ref) {
  guarded("opening the search", [&] {
    if (!signedIn(ref)) return;
    if (Navigator* navigator = appNavigatorKey.current()) openSearch(*navigator);
  });
}

void openQuickAdd(ProviderContainer& ref) {
  guarded("opening quick add", [&] {
    if (!signedIn(ref)) return;
    Navigator* navigator = appNavigatorKey.current();
    if (!navigator || !targets().quickAdd) return;
    detach(targets().quickAdd(*navigator, ref), "quick add");
  });
}

void showHelp(ProviderContainer& ref) {
  guarded("opening the shortcuts", [&] {
    if (!signedIn(ref)) return;
    if (Navigator* navigator = appNavigatorKey.current()) detach(showShortcutsHelp(*navigator), "the shortcuts");
  });
}

QCoro::Task<void> undoLastAction(ProviderContainer& ref) {
  try {
    if (!signedIn(ref)) co_return;
    // An empty result means there was nothing to undo, which gets its own message; a failure
    // arrives as an exception and is told to the user below.
    const std::optional<UndoEntry> undone = co_await ref.notifier(undoProvider)->undoLast();
    if (!undone) {
      sayAfterAction(QStringLiteral("Niets om ongedaan te maken."));
    } else {
      sayAfterAction(QStringLiteral("Ongedaan gemaakt: ") + undone->label());
    }
  } catch (...) {
    sayAfterAction(QStringLiteral("Ongedaan maken is niet gelukt."));
  }
}

void announceUndoable(ProviderContainer& ref, UndoEntry entry) {
  guarded("announcing an undo", [&] {
    // The label is read before the entry is moved into the button's callback.
    const QString label = entry.label();
    sayAfterAction(
        label,
        MessageAction{QStringLiteral("Ongedaan maken"),
                      [&ref, entry = std::move(entry)] { detach(undoAnnounced(ref, entry), "undoing an entry"); }},
        kAnnounceTime);
  });
}

QList<ShortcutBinding> rootShortcutBindings(ProviderContainer& ref) {
  // The callbacks keep this pointer, so the container must outlive the bindings.
  ProviderContainer* scope = &ref;
  const auto undo = [scope] { detach(undoLastAction(*scope), "undoing the last action"); };
  return {
      {.character = QStringLiteral("/"), .callback = [scope] { openSearch(*scope); }},
      {.key = Qt::Key_K, .control = true, .callback = [scope] { openSearch(*scope); }, .allowWhileTyping = true},
      {.key = Qt::Key_Z, .control = true, .callback = undo},
      {.character = QStringLiteral("i"), .callback = [scope] { openQuickAdd(*scope); }},
      {.character = QStringLiteral("?"), .callback = [scope] { showHelp(*scope); }},
      {.key = Qt::Key_F1, .callback = [scope] { showHelp(*scope); }, .allowWhileTyping = true},
  };
}

}  // namespace quorvel
