#include "app/root/join_link_handler.h"

#include "app/auth/auth_providers.h"
#include "app/screens/join/join_dialog.h"
#include "app/state/pending_join_code_provider.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/frame/screen_openers.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <QPointer>
#include <QTimer>

namespace quorvel {

JoinLinkHandler::JoinLinkHandler(ScreenContext context, QWidget* parent)
    : QWidget(parent), _context(context), _state(context.state) {
  setObjectName(QStringLiteral("join-link-handler"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(0, 0);
  hide();
  _code = _state.listen(pendingJoinCodeProvider, [this](const std::optional<QString>&) { maybeOffer(); });
  _status = _state.listen(authProvider, &AuthState::status, [this](AuthStatus status) {
    if (status == AuthStatus::signedOut) _state.notifier(pendingJoinCodeProvider)->set(std::nullopt);
    maybeOffer();
  });
  QTimer::singleShot(0, this, [this] { maybeOffer(); });
}

void JoinLinkHandler::maybeOffer() {
  if (_offerOpen || !_state.read(pendingJoinCodeProvider)) return;
  if (_state.read(authProvider).status != AuthStatus::signedIn) return;
  _offerOpen = true;
  // After the current turn: the change that called here may still be on its way to others.
  QTimer::singleShot(0, this, [this] { runFromUi(this, _context.messages, {}, offer(), "offering to join a board"); });
}

QCoro::Task<void> JoinLinkHandler::offer() {
  QPointer<JoinLinkHandler> self(this);
  const std::optional<QString> code = _state.read(pendingJoinCodeProvider);
  // Signed out meanwhile: the code stays for a later turn (or is gone already).
  if (!code || _state.read(authProvider).status != AuthStatus::signedIn) {
    _offerOpen = false;
    co_return;
  }
  _state.notifier(pendingJoinCodeProvider)->set(std::nullopt);
  const std::optional<Board> joined = co_await showJoinDialog(_context, code);
  if (!self) co_return;
  _offerOpen = false;
  if (joined) {
    openBoard(_context, joined->id());
  }
  // A code that came while the dialog was open waits for this turn.
  maybeOffer();
}

}  // namespace quorvel
