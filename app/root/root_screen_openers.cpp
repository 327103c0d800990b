/*
 * Builds the one table of functions through which screens open each other, so that a screen needs
 * its context and not the headers of the others. Full pages go through pushPage(), which starts
 * the push and returns at once. Quick add, focus, availability, linked calendars and join hand
 * their task back, so the caller can wait for the end or the result.
 */
#include "app/root/root_screen_openers.h"

#include "app/screens/availability/availability_dialog.h"
#include "app/screens/board/board_screen.h"
#include "app/screens/calendar/calendar_screen.h"
#include "app/screens/card/card_detail_sheet.h"
#include "app/screens/focus/open_focus.h"
#include "app/screens/inbox/inbox_screen.h"
#include "app/screens/join/join_dialog.h"
#include "app/screens/linked_calendars/calendars_dialog.h"
#include "app/screens/quick_add/quick_add.h"
#include "app/screens/review/review_screen.h"
#include "app/screens/search/search_screen.h"
#include "app/screens/settings/settings_screen.h"
#include "app/screens/sharing/share_sheet.h"
#include "app/screens/today/today_screen.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/frame/screen_openers.h"
#include "platform/detach.h"

namespace quorvel {

namespace {

// The task is detached because these openers return nothing to wait on; the text names the action
// for detach().
void pushPage(ScreenContext& context, QWidget* page, const char* what) {
  detach(context.navigator.pushPage(page), what);
}

// One search page at a time, wherever it stands on the stack.
bool searchPageOpen(const Navigator& navigator) {
  // findChild() searches the whole widget tree under a route by object name, so this depends on
  // the search screen keeping the name "search-screen". Routes below the top count too.
  for (const Route* route : navigator.routes()) {
    if (route->findChild<QWidget*>(QStringLiteral("search-screen"))) return true;
  }
  return false;
}

// The lambdas capture nothing and take all they need from the context passed at the call, which is
// why one table can serve every caller.
ScreenOpeners makeRootScreenOpeners() {
  return {
      .board =
          [](ScreenContext& context, const QString& boardId, const QString& cardId) {
            // Callers pass an empty card id to open the board alone; the screen gets that as no
            // value instead of an empty string.
            const std::optional<QString> card = cardId.isEmpty() ? std::nullopt : std::optional(cardId);
            pushPage(context, new BoardScreen(context, boardId, card), "opening a board");
          },
      .card = [](ScreenContext& context, QWidget* origin, const QString& boardId,
                 const QString& cardId) { openCardDetailSheet(context, origin, boardId, cardId); },
      .sharing = [](ScreenContext& context, QWidget* origin,
                    const QString& boardId) { detach(showShareSheet(context, origin, boardId), "the sharing sheet"); },
      .focus = [](ScreenContext& context, QString boardId, QString cardId) -> QCoro::Task<void> {
        // Returns the task itself, without a coroutine of its own around it; the ids are moved
        // along because the opener received them by value.
        return openFocusScreen(context, std::move(boardId), std::move(cardId));
      },
      .search =
          [](ScreenContext& context) {
            // With a search page already on the stack the call does nothing: no second page, and
            // the open one is not brought to the top.
            if (!searchPageOpen(context.navigator)) pushPage(context, new SearchScreen(context), "the search page");
          },
      .today = [](ScreenContext& context) { pushPage(context, new TodayScreen(context), "opening a page"); },
      .calendar =
          [](ScreenContext& context) { pushPage(context, new CalendarScreen(context), "opening the calendar"); },
      .review =
          [](ScreenContext& context) { pushPage(context, new ReviewScreen(context), "opening the weekly review"); },
      .inbox = [](ScreenContext& context) { pushPage(context, new InboxScreen(context), "opening the inbox"); },
      .settings =
          [](ScreenContext& context) { pushPage(context, new SettingsScreen(context), "opening the settings"); },
      .quickAdd = [](ScreenContext& context) -> QCoro::Task<void> { return showQuickAdd(context); },
      .availability = [](ScreenContext& context, Availability shown) -> QCoro::Task<void> {
        return showAvailabilityDialog(context, std::move(shown));
      },
      .linkedCalendars = [](ScreenContext& context) -> QCoro::Task<void> { return showCalendarsDialog(context); },
      .join = [](ScreenContext& context) -> QCoro::Task<std::optional<Board>> { return showJoinDialog(context); },
  };
}

}  // namespace

// The table is built at the first call and lives until the program ends, so the reference can be
// kept. The initialisation of a local static runs once, even with calls from several threads.
const ScreenOpeners& rootScreenOpeners() {
  static const ScreenOpeners openers = makeRootScreenOpeners();
  return openers;
}

}  // namespace quorvel
