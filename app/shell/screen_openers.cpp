#include "app/shell/screen_openers.h"

#include "app/screens/inbox/inbox_screen.h"
#include "app/screens/placeholder/placeholder_page.h"
#include "app/shell/navigator.h"
#include "app/shell/screen_context.h"
#include "platform/detach.h"

namespace quorvel {

namespace {

void pushStandIn(ScreenContext& context, const QString& title, const QString& key) {
  detach(context.navigator.pushPage(new PlaceholderPage(title, key)), "opening a page");
}

}  // namespace

void openCardSheet(ScreenContext&, QWidget*, const QString&, const QString&) {}

void openShareSheet(ScreenContext&, QWidget*, const QString&) {}

QCoro::Task<void> openFocus(ScreenContext&, QString, QString) { co_return; }

void openInbox(ScreenContext& context) {
  detach(context.navigator.pushPage(new InboxScreen(context)), "opening the inbox");
}

void openToday(ScreenContext& context) {
  pushStandIn(context, QStringLiteral("Vandaag"), QStringLiteral("today-page"));
}

void openCalendar(ScreenContext& context) {
  pushStandIn(context, QStringLiteral("Kalender"), QStringLiteral("calendar-page"));
}

void openReview(ScreenContext& context) {
  pushStandIn(context, QStringLiteral("Weekoverzicht"), QStringLiteral("review-page"));
}

}  // namespace quorvel
