/*
 * Dialogs open here as pop-up routes pushed on a navigator, and close through a widget inside
 * them.
 */
#include "app/widgets/dialogs/show_dialog.h"

namespace quorvel {

QCoro::Task<QVariant> showDialogResult(Navigator& navigator, QWidget* content, DialogOptions options) {
  auto* route = new PopupRoute(
      content, PopupRoute::Options{.barrierDismissible = options.barrierDismissible, .scrim = options.scrim});
  // Set before the push, so the route already has its focus widget when shown.
  if (options.autofocus) route->setAutofocus(options.autofocus);
  return navigator.push(route);
}

QCoro::Task<QVariant> showDialogResult(Navigator& navigator, PopupRoute* route) { return navigator.push(route); }

void closeDialog(const QWidget* inside, const QVariant& result) {
  // When no route is found for `inside`, nothing closes and `result` is dropped.
  if (Route* route = Route::of(inside)) route->close(result);
}

}  // namespace quorvel
