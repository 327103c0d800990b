/*
 * Opens the focus page for a card after making sure that the one session belongs to it. A timer on
 * another card is stopped first, with the user's consent, and a failed or declined ending leaves
 * everything as it was. The navigator is checked after the waits, since the window may close
 * meanwhile.
 */
#include "app/screens/focus/open_focus.h"

#include "app/screens/focus/focus_dialogs.h"
#include "app/screens/focus/focus_ending.h"
#include "app/screens/focus/focus_screen.h"
#include "app/services/focus_timer.h"
#include "app/state/focus_session_provider.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "platform/provider_container.h"

#include <QPointer>

namespace quorvel {

QCoro::Task<void> openFocusScreen(ScreenContext context, QString boardId, QString cardId) {
  const QDateTime now = context.now();
  QPointer<Navigator> navigator(&context.navigator);
  const auto focus = context.state.notifier(focusSessionProvider);
  // Reading earlier could show no session while a stored one is still loading, and that timer
  // would be skipped.
  co_await focus->loaded();
  if (!navigator) co_return;
  std::optional<FocusSession> session = context.state.read(focusSessionProvider);
  if (session && session->cardId() != cardId) {
    const bool stop = co_await askFocusSwitch(*navigator, formatClock(session->elapsed(now)));
    if (!stop || !navigator) co_return;
    // A period the server will never take does not keep focus from starting here.
    const FocusEnd end = co_await endOrDropFocusSession(context, *session, now, true);
    if (!end.ended() || !navigator) co_return;
    if (end.kind == FocusEndKind::cardGone || end.kind == FocusEndKind::dropped)
      context.messages.showMessage({.text = focusEndMessage(end, FocusCompletion::none)});
  }
  // Read again because the ending and the dialogs take time, in which the session may have
  // changed.
  session = context.state.read(focusSessionProvider);
  if (!session || session->cardId() != cardId) co_await focus->start(cardId, now);
  if (!navigator) co_return;
  co_await navigator->pushPage(new FocusScreen(context, boardId, cardId));
}

}  // namespace quorvel
