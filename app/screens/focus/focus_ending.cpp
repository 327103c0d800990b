/*
 * Turns a running focus session into stored time on its card and decides whether the session may
 * then be cleared. endFocusSession first settles a period whose answer was lost, then sends the
 * part not yet stored, and clears the session unless the outcome is failed or refused. What is
 * already stored lives with the session in its notifier, so a later ending continues where an
 * earlier one stopped. endOrDropFocusSession wraps this with a question after a final refusal, and
 * focusEndMessage words the result.
 */
#include "app/screens/focus/focus_ending.h"

#include "app/models/api_exception.h"
#include "app/models/lost_answer.h"
#include "app/screens/focus/focus_dialogs.h"
#include "app/services/focus_timer.h"
#include "app/state/focus_session_provider.h"
#include "app/state/spent_seconds_provider.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "platform/provider_container.h"

#include <QPointer>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace quorvel {

// The extern declarations in the header give these const strings external linkage; without them
// each would be local to this source file.
const QString kFocusSaveFailed = QStringLiteral("De tijd bewaren is niet gelukt. Probeer het zo nog eens.");
const QString kFocusCardGone = QStringLiteral("Deze taak is er niet meer.");
const QString kFocusDroppedUnsaved =
    QStringLiteral("Deze taak is er niet meer. De timer is gestopt zonder de tijd te bewaren.");
const QString kFocusStoppedUnsaved = QStringLiteral("De timer is gestopt zonder de tijd te bewaren.");

namespace {

// Trying again changes nothing: the server understood and said no. A card it lost is told apart.
bool focusRefusedForGood(int status) {
  return status >= 400 && status < 500 && status != 404 && status != 408 && status != 429;
}

}  // namespace

// A clock set back gives 0 instead of a negative time, and a nine-hour run of 32400 seconds gives
// 28800.
qint64 focusRecordedSeconds(const FocusSession& session, const QDateTime& now) {
  const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(session.elapsed(now)).count();
  return std::clamp<qint64>(seconds, 0, kFocusLongestSeconds);
}

QCoro::Task<FocusEnd> endFocusSession(ScreenContext context, FocusSession session, QDateTime now) {
  const qint64 seconds = focusRecordedSeconds(session, now);
  const auto focus = context.state.notifier(focusSessionProvider);
  FocusSessionNotifier::Recorded recorded = focus->recorded(session);
  const FocusEnd failed{.kind = FocusEndKind::failed, .seconds = seconds};
  if (recorded.lostPeriod) {
    std::optional<int> held;
    bool unknown = false;
    try {
      // An empty result means the server does not hold the period, so its seconds stay in the part
      // still to send.
      held = co_await heldFocusPeriod(context.state, session.cardId(), *recorded.lostPeriod);
    } catch (...) {
      // Sent again without knowing, it could be counted twice: it waits for a read that works.
      unknown = true;
    }
    if (unknown) {
      context.messages.showMessage({.text = kFocusSaveFailed});
      co_return failed;
    }
    if (held) recorded.seconds += *held;
    recorded.lostPeriod.reset();
    // Stored before anything is sent, so a failure below does not repeat the lookup or lose its
    // result.
    focus->setRecorded(session, recorded);
  }
  FocusEnd end{.kind = FocusEndKind::recorded, .seconds = recorded.seconds};
  // With 1500 seconds run and 600 stored, 900 are left. They go as a period starting 600 seconds
  // after the start, and the end reports 1500.
  const qint64 rest = seconds - recorded.seconds;
  // Too short applies only when nothing was stored earlier: with 600 stored and 4 left, the ending
  // is still recorded, with 600 seconds, and the 4 are not sent.
  if (recorded.seconds == 0 && rest < kFocusShortestSeconds) {
    end = {.kind = FocusEndKind::tooShort, .seconds = seconds};
  } else if (rest >= kFocusShortestSeconds) {
    // What is not stored yet goes as a period of its own, after the ones the server holds.
    const QDateTime start = session.startedAt().addSecs(recorded.seconds);
    const QString cardId = session.cardId();
    std::exception_ptr failure;
    try {
      co_await addFocusPeriod(context.state, cardId, start, int(rest));
      end.seconds = recorded.seconds + rest;
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const ApiException& refusal) {
        // A card deleted meanwhile would otherwise hold the one session for ever.
        if (refusal.statusCode == 404) {
          end.kind = FocusEndKind::cardGone;
        } else if (focusRefusedForGood(refusal.statusCode)) {
          // Returns before the clear below, so the session and its time survive while the caller
          // asks.
          co_return FocusEnd{.kind = FocusEndKind::refused, .seconds = seconds};
        } else {
          context.messages.showMessage({.text = kFocusSaveFailed});
          co_return failed;
        }
      } catch (...) {
        // The server may still hold it: the next ending looks before sending this part again.
        if (isLostAnswer(failure)) {
          // The start time is the key by which the next ending looks this period up.
          recorded.lostPeriod = start;
          focus->setRecorded(session, recorded);
        }
        context.messages.showMessage({.text = kFocusSaveFailed});
        co_return failed;
      }
    }
  }
  co_await focus->clear();
  context.state.invalidate(spentSecondsProvider(session.cardId()));
  co_return end;
}

QCoro::Task<FocusEnd> endOrDropFocusSession(ScreenContext context, FocusSession session, QDateTime now,
                                            bool switching) {
  // The navigator can go during the wait; without it there is nowhere to ask, and the refusal is
  // returned as it is.
  QPointer<Navigator> navigator(&context.navigator);
  const FocusEnd end = co_await endFocusSession(context, session, now);
  if (end.kind != FocusEndKind::refused || !navigator) co_return end;
  const bool drop = co_await askFocusDrop(*navigator, switching);
  if (!drop) co_return end;
  // Only the session that was refused; one started meanwhile stays.
  if (context.state.read(focusSessionProvider) != std::optional<FocusSession>(session)) co_return end;
  co_await context.state.notifier(focusSessionProvider)->clear();
  co_return FocusEnd{.kind = FocusEndKind::dropped, .seconds = end.seconds};
}

// Meant for endings where ended() is true: failed or refused would read as saved time. A completed
// card after 5 seconds gives "Afgevinkt · Te kort om te bewaren".
QString focusEndMessage(const FocusEnd& end, FocusCompletion completion) {
  if (end.kind == FocusEndKind::cardGone) return kFocusDroppedUnsaved;
  if (end.kind == FocusEndKind::dropped) return kFocusStoppedUnsaved;
  const QString time = end.seconds < kFocusShortestSeconds
                           ? QStringLiteral("Te kort om te bewaren")
                           : QStringLiteral("Tijd bewaard: ") + formatSpent(end.seconds);
  switch (completion) {
    case FocusCompletion::completed:
      return QStringLiteral("Afgevinkt · ") + time;
    case FocusCompletion::failed:
      return time + QStringLiteral(" · afvinken is niet gelukt");
    case FocusCompletion::none:
      break;
  }
  return time;
}

}  // namespace quorvel
