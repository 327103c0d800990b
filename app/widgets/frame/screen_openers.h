#pragma once

#include "app/models/availability.h"
#include "app/models/board.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorvel {

struct ScreenContext;

// The ways to the screens, sheets and dialogs that a screen opens elsewhere, filled by the root, so
// no screen names another. An empty entry opens nothing.
struct ScreenOpeners {
  // The board's page; with a card, its sheet opens once the board has loaded.
  std::function<void(ScreenContext&, const QString& boardId, const QString& cardId)> board;
  // The card's detail sheet, the board's sharing sheet.
  std::function<void(ScreenContext&, QWidget* origin, const QString& boardId, const QString& cardId)> card;
  std::function<void(ScreenContext&, QWidget* origin, const QString& boardId)> sharing;
  // Settles a timer running on another card, starts or resumes this card's session and shows the
  // focus screen; ends when that screen is closed, or at once when it opens nothing.
  std::function<QCoro::Task<void>(ScreenContext&, QString boardId, QString cardId)> focus;
  // Pages.
  std::function<void(ScreenContext&)> search;  // unless a search page is open already
  std::function<void(ScreenContext&)> today;
  std::function<void(ScreenContext&)> calendar;
  std::function<void(ScreenContext&)> review;
  std::function<void(ScreenContext&)> inbox;
  std::function<void(ScreenContext&)> settings;
  // Dialogs.
  std::function<QCoro::Task<void>(ScreenContext&)> quickAdd;
  std::function<QCoro::Task<void>(ScreenContext&, Availability shown)> availability;
  std::function<QCoro::Task<void>(ScreenContext&)> linkedCalendars;
  // The join dialog: the board joined, or none.
  std::function<QCoro::Task<std::optional<Board>>(ScreenContext&)> join;
};

// The context's openers. None lets a failure out; each does nothing when its entry is empty. The
// tasks keep a copy of the context, so the screen that started one may go first.
QUORVEL_EXPORT void openBoard(ScreenContext& context, const QString& boardId, const QString& cardId = {});
QUORVEL_EXPORT void openCardSheet(ScreenContext& context, QWidget* origin, const QString& boardId,
                                  const QString& cardId);
QUORVEL_EXPORT void openShareSheet(ScreenContext& context, QWidget* origin, const QString& boardId);
QUORVEL_EXPORT QCoro::Task<void> openFocus(ScreenContext context, QString boardId, QString cardId);
QUORVEL_EXPORT void openSearch(ScreenContext& context);
QUORVEL_EXPORT void openToday(ScreenContext& context);
QUORVEL_EXPORT void openCalendar(ScreenContext& context);
QUORVEL_EXPORT void openReview(ScreenContext& context);
QUORVEL_EXPORT void openInbox(ScreenContext& context);
QUORVEL_EXPORT void openSettings(ScreenContext& context);
QUORVEL_EXPORT QCoro::Task<void> openQuickAdd(ScreenContext context);
QUORVEL_EXPORT QCoro::Task<void> openAvailability(ScreenContext context, Availability shown);
QUORVEL_EXPORT QCoro::Task<void> openLinkedCalendars(ScreenContext context);
QUORVEL_EXPORT QCoro::Task<std::optional<Board>> openJoin(ScreenContext context);

}  // namespace quorvel
