/*
 * Forwards each request for another screen to the matching function in the context's
 * ScreenOpeners, and does nothing when that function is empty. Plain calls run inside
 * reportingFailure, the page ones by way of openPage; calls that return a task are awaited inside
 * guardedTask, which reports an exception and then ends normally.
 */
#include "app/widgets/frame/screen_openers.h"

#include "app/widgets/frame/screen_context.h"
#include "platform/report_failure.h"

#include <exception>

namespace quorvel {

namespace {

void openPage(ScreenContext& context, const std::function<void(ScreenContext&)>& entry, const char* what) {
  reportingFailure(what, [&] {
    if (entry) entry(context);
  });
}

// `open` may capture the caller's frame by reference: the caller awaits this task.
template <typename F>
QCoro::Task<void> guardedTask(const char* what, F open) {
  // `open` is a parameter, so it lives in this frame until the awaited task ends. That matters
  // because a coroutine lambda reads its captures through the closure object, which must outlive
  // it.
  try {
    co_await open();
  } catch (...) {
    reportFailure(what, std::current_exception());
  }
}

}  // namespace

const ScreenOpeners& ScreenContext::openers() const {
  // One shared set with all entries empty, so callers can test an entry without first asking
  // whether the context has openers.
  static const ScreenOpeners none;
  return screenOpeners ? *screenOpeners : none;
}

void openBoard(ScreenContext& context, const QString& boardId, const QString& cardId) {
  reportingFailure("opening a board", [&] {
    if (context.openers().board) context.openers().board(context, boardId, cardId);
  });
}

void openCardSheet(ScreenContext& context, QWidget* origin, const QString& boardId, const QString& cardId) {
  reportingFailure("opening a card", [&] {
    if (context.openers().card) context.openers().card(context, origin, boardId, cardId);
  });
}

void openShareSheet(ScreenContext& context, QWidget* origin, const QString& boardId) {
  reportingFailure("the sharing sheet", [&] {
    if (context.openers().sharing) context.openers().sharing(context, origin, boardId);
  });
}

// The copy still refers to the same state, navigator and message bar, so those must outlive the
// task; only the ScreenContext object itself may go.
QCoro::Task<void> openFocus(ScreenContext context, QString boardId, QString cardId) {
  // A copy: the screen that asked may go while the focus screen is open.
  co_await guardedTask("opening the focus screen", [&]() -> QCoro::Task<void> {
    if (context.openers().focus) co_await context.openers().focus(context, boardId, cardId);
  });
}

void openSearch(ScreenContext& context) { openPage(context, context.openers().search, "opening the search"); }
void openToday(ScreenContext& context) { openPage(context, context.openers().today, "opening a page"); }
void openCalendar(ScreenContext& context) { openPage(context, context.openers().calendar, "opening the calendar"); }
void openReview(ScreenContext& context) { openPage(context, context.openers().review, "opening the weekly review"); }
void openInbox(ScreenContext& context) { openPage(context, context.openers().inbox, "opening the inbox"); }
void openSettings(ScreenContext& context) { openPage(context, context.openers().settings, "opening the settings"); }

QCoro::Task<void> openQuickAdd(ScreenContext context) {
  co_await guardedTask("quick add", [&]() -> QCoro::Task<void> {
    if (context.openers().quickAdd) co_await context.openers().quickAdd(context);
  });
}

// The lambda captures by reference, which holds because the parameters stay in this frame until
// guardedTask is done.
QCoro::Task<void> openAvailability(ScreenContext context, Availability shown) {
  co_await guardedTask("the availability dialog", [&]() -> QCoro::Task<void> {
    if (context.openers().availability) co_await context.openers().availability(context, shown);
  });
}

QCoro::Task<void> openLinkedCalendars(ScreenContext context) {
  co_await guardedTask("the calendars dialog", [&]() -> QCoro::Task<void> {
    if (context.openers().linkedCalendars) co_await context.openers().linkedCalendars(context);
  });
}

QCoro::Task<std::optional<Board>> openJoin(ScreenContext context) {
  // Stays empty when there is no join entry, when the entry returns no board and when it throws,
  // so the caller sees the same result for all three. For a failure, guardedTask has reported it
  // by then.
  std::optional<Board> joined;
  co_await guardedTask("joining a board", [&]() -> QCoro::Task<void> {
    if (context.openers().join) joined = co_await context.openers().join(context);
  });
  co_return joined;
}

}  // namespace quorvel
