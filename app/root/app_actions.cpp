/*
 * Carries out the root's keyboard commands and offers an undo in the message bar. The keyboard
 * commands first check the sign-in status, then open something or turn to the undo provider. Undo
 * work is a coroutine that undoFromUi hands on together with its failure text. The navigator and
 * the message bar are looked up by key at the moment of use where no context is at hand, and a
 * null result skips that step.
 */
#include "app/root/app_actions.h"

#include "app/auth/auth_providers.h"
#include "app/state/undo_provider.h"
#include "app/widgets/dialogs/shortcuts_help.h"
#include "app/widgets/frame/app_keys.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/frame/screen_openers.h"
#include "platform/detach.h"
#include "platform/provider_container.h"
#include "platform/report_failure.h"

#include <chrono>
#include <exception>

namespace quorvel {

namespace {

// True for one status alone, so the commands also stay quiet while the session is still loading.
bool signedIn(ProviderContainer& ref) { return ref.read(authProvider).status == AuthStatus::signedIn; }

const QString kAppActionsUndoFailed = QStringLiteral("Ongedaan maken is niet gelukt.");

// The entry is taken by value, so the coroutine frame keeps it through the wait; ref is only a
// reference and must outlive the task.
QCoro::Task<void> undoAnnounced(ProviderContainer& ref, UndoEntry entry) {
  co_await ref.notifier(undoProvider)->undoEntry(std::move(entry));
}

// An undo's failure, said while the bar exists.
void undoFromUi(MessageBar& messages, QCoro::Task<void> undo, const char* what) {
  runFromUi(&messages, messages, std::move(undo),
            {.failureText = kAppActionsUndoFailed, .duration = messageTime::brief, .what = what});
}

}  // namespace

void searchFromKeys(ScreenContext& context) {
  if (signedIn(context.state)) openSearch(context);
}

void quickAddFromKeys(ScreenContext& context) {
  if (signedIn(context.state)) detach(openQuickAdd(context), "quick add");
}

void showHelp(ProviderContainer& ref) {
  reportingFailure("opening the shortcuts", [&] {
    if (!signedIn(ref)) return;
    if (Navigator* navigator = appNavigatorKey.current()) detach(showShortcutsHelp(*navigator), "the shortcuts");
  });
}

QCoro::Task<void> undoLastAction(ProviderContainer& ref) {
  if (!signedIn(ref)) co_return;
  const std::optional<UndoEntry> undone = co_await ref.notifier(undoProvider)->undoLast();
  // Looked up after the wait, since the bar may have come or gone while the undo ran.
  if (MessageBar* messages = appMessengerKey.current()) {
    messages->replace(
        undone ? QStringLiteral("Ongedaan gemaakt: ") + undone->label() : QStringLiteral("Niets om ongedaan te maken."),
        messageTime::brief);
  }
}

void announceUndoable(ProviderContainer& ref, UndoEntry entry, const QString& tag) {
  reportingFailure("announcing an undo", [&] {
    MessageBar* messages = appMessengerKey.current();
    if (!messages) return;
    // The label is read before the entry is moved into the action below.
    const QString label = entry.label();
    messages->clearMessages();
    // The bar runs its own action, so it is there when the action is pressed.
    messages->showMessage({.text = label,
                           .action = MessageAction{QStringLiteral("Ongedaan maken"),
                                                   [&ref, messages, entry = std::move(entry)] {
                                                     // The lambda is not mutable, so its entry is const
                                                     // and a copy goes to the task; the action's own
                                                     // entry stays whole.
                                                     undoFromUi(*messages, undoAnnounced(ref, entry),
                                                                "undoing an entry");
                                                   }},
                           .duration = messageTime::announce,
                           .tag = tag});
  });
}

QList<ShortcutBinding> rootShortcutBindings(ScreenContext& context) {
  ScreenContext* at = &context;
  ProviderContainer* scope = &context.state;
  const auto undo = [at] { undoFromUi(at->messages, undoLastAction(at->state), "undoing the last action"); };
  // Ctrl+K and F1 alone are marked for use while typing: "/", "i" and "?" are ordinary characters
  // in a text field, and Ctrl+Z has its own meaning there.
  return {
      {.character = QStringLiteral("/"), .callback = [at] { searchFromKeys(*at); }},
      {.key = Qt::Key_K, .control = true, .callback = [at] { searchFromKeys(*at); }, .allowWhileTyping = true},
      {.key = Qt::Key_Z, .control = true, .callback = undo},
      {.character = QStringLiteral("i"), .callback = [at] { quickAddFromKeys(*at); }},
      {.character = QStringLiteral("?"), .callback = [scope] { showHelp(*scope); }},
      {.key = Qt::Key_F1, .callback = [scope] { showHelp(*scope); }, .allowWhileTyping = true},
  };
}

}  // namespace quorvel
