#include "app/screens/focus/focus_ending.h"

#include "app/data/api_exception.h"
#include "app/services/focus_timer.h"
#include "app/state/focus_session_provider.h"
#include "app/state/repository_provider.h"
#include "app/state/spent_seconds_provider.h"
#include "app/widgets/frame/message_bar.h"
#include "platform/provider_container.h"

#include <algorithm>

namespace quorvel {

const QString kFocusSaveFailed = QStringLiteral("De tijd bewaren is niet gelukt. Probeer het zo nog eens.");
const QString kFocusCardGone = QStringLiteral("Deze taak is er niet meer.");
const QString kFocusDroppedUnsaved =
    QStringLiteral("Deze taak is er niet meer. De timer is gestopt zonder de tijd te bewaren.");

qint64 focusRecordedSeconds(const FocusSession& session, const QDateTime& now) {
  const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(session.elapsed(now)).count();
  return std::clamp<qint64>(seconds, 0, kFocusLongestSeconds);
}

QCoro::Task<FocusEnd> endFocusSession(ScreenContext context, FocusSession session, QDateTime now) {
  const qint64 seconds = focusRecordedSeconds(session, now);
  FocusEnd end{.kind = FocusEndKind::recorded, .seconds = seconds};
  if (seconds < kFocusShortestSeconds) {
    end.kind = FocusEndKind::tooShort;
  } else {
    bool refused = false;
    try {
      const auto repository = context.state.read(repositoryProvider);
      co_await repository->addSession(session.cardId(), session.startedAt(), int(seconds));
    } catch (const ApiException& failure) {
      // A card deleted meanwhile would otherwise hold the one session for ever.
      if (failure.statusCode == 404) {
        end.kind = FocusEndKind::cardGone;
      } else {
        refused = true;
      }
    } catch (...) {
      refused = true;
    }
    if (refused) {
      context.messages.showMessage({.text = kFocusSaveFailed});
      co_return FocusEnd{.kind = FocusEndKind::failed, .seconds = seconds};
    }
  }
  co_await context.state.notifier(focusSessionProvider)->clear();
  context.state.invalidate(spentSecondsProvider(session.cardId()));
  co_return end;
}

QString focusEndMessage(const FocusEnd& end, FocusCompletion completion) {
  if (end.kind == FocusEndKind::cardGone) return kFocusDroppedUnsaved;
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
