#pragma once

#include "app/models/focus_session.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

namespace quorvel {

// The longest period recorded for one session, and the shortest one worth sending.
inline constexpr qint64 kFocusLongestSeconds = 8 * 3600;
inline constexpr qint64 kFocusShortestSeconds = 10;

// How an ending went. `failed` and `refused` leave the session running; `cardGone` means the server
// no longer knows the card, so the session was dropped without recording its time; `refused` is a
// refusal that trying again will not change (a 4xx but 404, 408 and 429), and `dropped` a session the
// user then stopped without saving.
enum class FocusEndKind { recorded, tooShort, cardGone, failed, refused, dropped };

struct FocusEnd {
  FocusEndKind kind = FocusEndKind::failed;
  qint64 seconds = 0;  // what was (or would have been) recorded
  bool ended() const { return kind != FocusEndKind::failed && kind != FocusEndKind::refused; }
  bool operator==(const FocusEnd&) const = default;
};

// The whole seconds a session has run by `now`, at most 8 hours.
QUORVEL_EXPORT qint64 focusRecordedSeconds(const FocusSession& session, const QDateTime& now);

// Records the session's time on its card (unless it is too short) and ends the session. A failure
// shows "De tijd bewaren is niet gelukt. Probeer het zo nog eens." and keeps the session; a card the
// server no longer has ends it without recording; a refusal for good keeps it and says nothing, for
// the caller to offer stopping without saving. A recording whose answer was lost is looked up among
// the card's recorded periods before the outcome is told: one the server holds is a success. When
// that cannot be told, the next ending looks first and sends only the time the server does not hold
// yet, as a period of its own.
QUORVEL_EXPORT QCoro::Task<FocusEnd> endFocusSession(ScreenContext context, FocusSession session, QDateTime now);

// endFocusSession, and on a refusal for good the offer to stop the timer without saving: `dropped`
// when taken, `refused` (the session runs on) when not. `switching` words the offer for starting on
// another card.
QUORVEL_EXPORT QCoro::Task<FocusEnd> endOrDropFocusSession(ScreenContext context, FocusSession session, QDateTime now,
                                                           bool switching);

// What the user reads after an ending from the focus screen.
enum class FocusCompletion { none, completed, failed };
QUORVEL_EXPORT QString focusEndMessage(const FocusEnd& end, FocusCompletion completion);

QUORVEL_EXPORT extern const QString kFocusSaveFailed;
QUORVEL_EXPORT extern const QString kFocusCardGone;
QUORVEL_EXPORT extern const QString kFocusDroppedUnsaved;
QUORVEL_EXPORT extern const QString kFocusStoppedUnsaved;

}  // namespace quorvel
