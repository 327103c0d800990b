#pragma once

#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

namespace quorvel {

struct ScreenContext;

// The one way to each screen and sheet that more than one place opens. Each is made by its own
// screen folder; a screen not built yet opens its titled stand-in page. None lets a failure out.

// The card's detail sheet in the glass sheet, over the context's navigator.
QUORVEL_EXPORT void openCardSheet(ScreenContext& context, QWidget* origin, const QString& boardId,
                                  const QString& cardId);
// The board's sharing sheet in the glass sheet.
QUORVEL_EXPORT void openShareSheet(ScreenContext& context, QWidget* origin, const QString& boardId);
// Settles a timer running on another card, starts or resumes this card's focus session and shows
// the focus screen; ends when that screen is closed, or at once when it opens nothing.
QUORVEL_EXPORT QCoro::Task<void> openFocus(ScreenContext& context, QString boardId, QString cardId);

// Pages pushed on the context's navigator.
QUORVEL_EXPORT void openInbox(ScreenContext& context);
QUORVEL_EXPORT void openToday(ScreenContext& context);
QUORVEL_EXPORT void openCalendar(ScreenContext& context);
QUORVEL_EXPORT void openReview(ScreenContext& context);

}  // namespace quorvel
