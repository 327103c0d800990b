/*
 * Opens the sheets and pages that several places share, so that callers need not know the screen
 * classes. The page openers build a new page at each call, without looking for one already open,
 * and push it on the context's navigator. They return at once and leave the push to detach;
 * openFocus instead gives its caller a task to wait for.
 */
#include "app/shell/screen_openers.h"

#include "app/screens/calendar/calendar_screen.h"
#include "app/screens/card/card_detail_sheet.h"
#include "app/screens/focus/open_focus.h"
#include "app/screens/inbox/inbox_screen.h"
#include "app/screens/placeholder/placeholder_page.h"
#include "app/screens/review/review_screen.h"
#include "app/screens/sharing/share_sheet.h"
#include "app/screens/today/today_screen.h"
#include "app/shell/navigator.h"
#include "app/shell/screen_context.h"
#include "platform/detach.h"
#include "platform/report_failure.h"

namespace quorvel {

namespace {

void pushStandIn(ScreenContext& context, const QString& title, const QString& key) {
  detach(context.navigator.pushPage(new PlaceholderPage(title, key)), "opening a page");
}

}  // namespace

void openCardSheet(ScreenContext& context, QWidget* origin, const QString& boardId, const QString& cardId) {
  openCardDetailSheet(context, origin, boardId, cardId);
}

void openShareSheet(ScreenContext& context, QWidget* origin, const QString& boardId) {
  detach(showShareSheet(context, origin, boardId), "the sharing sheet");
}

// The ids are taken by value because the task can outlive the caller's strings; `context` is a
// reference and must stay alive until the task ends. A failure is reported here, so the waiting
// caller resumes as after a normal close.
QCoro::Task<void> openFocus(ScreenContext& context, QString boardId, QString cardId) {
  try {
    co_await openFocusScreen(context, std::move(boardId), std::move(cardId));
  } catch (...) {
    reportFailure("opening the focus screen", std::current_exception());
  }
}

void openInbox(ScreenContext& context) {
  detach(context.navigator.pushPage(new InboxScreen(context)), "opening the inbox");
}

void openToday(ScreenContext& context) {
  detach(context.navigator.pushPage(new TodayScreen(context)), "opening a page");
}

void openCalendar(ScreenContext& context) {
  detach(context.navigator.pushPage(new CalendarScreen(context)), "opening the calendar");
}

void openReview(ScreenContext& context) {
  detach(context.navigator.pushPage(new ReviewScreen(context)), "opening the weekly review");
}

}  // namespace quorvel
