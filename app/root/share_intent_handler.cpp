#include "app/root/share_intent_handler.h"

#include "app/auth/auth_providers.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/inbox_provider.h"
#include "app/state/pending_share_provider.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/run_from_ui.h"
#include "platform/provider_container.h"

namespace quorvel {

QCoro::Task<void> addSharedToInbox(ScreenContext context, SharedCard card) {
  ProviderContainer& state = context.state;
  const InboxInfo inbox = co_await state.future(inboxProvider);
  const auto workspace = boardWorkspaceProvider(inbox.boardId());
  co_await state.future(workspace);
  co_await state.notifier(workspace)->addCard(inbox.listId(), card.title, {.description = card.description});
  state.invalidate(inboxProvider);
}

ShareIntentHandler::ShareIntentHandler(ScreenContext context, QWidget* parent)
    : QWidget(parent), _context(context), _state(context.state) {
  setObjectName(QStringLiteral("share-intent-handler"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(0, 0);
  hide();
  _status = _state.listen(authProvider, &AuthState::status, [this](AuthStatus status) {
    if (status == AuthStatus::signedOut) _state.notifier(pendingShareProvider)->set(std::nullopt);
    deliver();
  });
}

void ShareIntentHandler::deliver() {
  const std::optional<SharedCard> card = _state.read(pendingShareProvider);
  if (!card || _state.read(authProvider).status != AuthStatus::signedIn) return;
  // Taken before the adding starts, so one card is added at most once.
  _state.notifier(pendingShareProvider)->set(std::nullopt);
  // Said while the bar exists: the frame may go while the card is on its way. A failed card is not
  // offered again.
  runFromUi(&_context.messages, _context.messages, addSharedToInbox(_context, *card),
            {.failureText = QStringLiteral("Toevoegen is niet gelukt."),
             .successText = QStringLiteral("Toegevoegd aan je inbox"),
             .duration = messageTime::brief,
             .what = "adding a shared text"});
}

}  // namespace quorvel
