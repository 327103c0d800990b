#include "app/screens/focus/focus_ending.h"

#include "app/data/api_exception.h"
#include "app/screens/focus/focus_dialogs.h"
#include "app/services/focus_timer.h"
#include "app/state/focus_session_provider.h"
#include "app/state/repository_provider.h"
#include "app/state/spent_seconds_provider.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "platform/provider_container.h"

#include <QPointer>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace quorvel {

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

// The period of `session` the server already holds, found among the card's periods around its
// start (a server may keep the start to the second).
QCoro::Task<std::optional<int>> focusHeldPeriod(ScreenContext context, FocusSession session) {
  const auto repository = context.state.read(repositoryProvider);
  const QDateTime start = session.startedAt();
  const ReviewData periods = co_await repository->fetchReview(start.addSecs(-1), start.addSecs(1));
  for (const ReviewSession& period : periods.sessions()) {
    if (period.cardId() == session.cardId() && std::abs(period.startedAt().msecsTo(start)) < 1000)
      co_return period.seconds();
  }
  co_return std::nullopt;
}

}  // namespace

qint64 focusRecordedSeconds(const FocusSession& session, const QDateTime& now) {
  const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(session.elapsed(now)).count();
  return std::clamp<qint64>(seconds, 0, kFocusLongestSeconds);
}

QCoro::Task<FocusEnd> endFocusSession(ScreenContext context, FocusSession session, QDateTime now) {
  const qint64 seconds = focusRecordedSeconds(session, now);
  FocusEnd end{.kind = FocusEndKind::recorded, .seconds = seconds};
  const auto focus = context.state.notifier(focusSessionProvider);
  if (seconds < kFocusShortestSeconds) {
    end.kind = FocusEndKind::tooShort;
  } else {
    bool failed = false;
    bool refused = false;
    std::optional<int> held;
    if (focus->answerLost(session)) {
      try {
        held = co_await focusHeldPeriod(context, session);
      } catch (...) {
        // Sent again without knowing, it could be counted twice: it waits for a read that works.
        failed = true;
      }
    }
    if (held) {
      end.seconds = *held;
    } else if (!failed) {
      try {
        const auto repository = context.state.read(repositoryProvider);
        co_await repository->addSession(session.cardId(), session.startedAt(), int(seconds));
      } catch (const ApiException& failure) {
        // A card deleted meanwhile would otherwise hold the one session for ever.
        if (failure.statusCode == 404) {
          end.kind = FocusEndKind::cardGone;
        } else {
          refused = focusRefusedForGood(failure.statusCode);
          failed = !refused;
        }
      } catch (...) {
        // No status came back: the period may have reached the server all the same.
        focus->markAnswerLost(session);
        failed = true;
      }
    }
    if (refused) co_return FocusEnd{.kind = FocusEndKind::refused, .seconds = seconds};
    if (failed) {
      context.messages.showMessage({.text = kFocusSaveFailed});
      co_return FocusEnd{.kind = FocusEndKind::failed, .seconds = seconds};
    }
  }
  co_await focus->clear();
  context.state.invalidate(spentSecondsProvider(session.cardId()));
  co_return end;
}

QCoro::Task<FocusEnd> endOrDropFocusSession(ScreenContext context, FocusSession session, QDateTime now,
                                            bool switching) {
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
