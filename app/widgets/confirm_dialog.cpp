/*
 * Asks a yes-or-no question in a dialog and gives the awaiting caller the answer as a bool. The
 * dialog class only lays out the texts and buttons. showConfirmDialog() puts it in a route, lets
 * each button pop that route with its answer, and waits for the result of the push.
 */
#include "app/widgets/confirm_dialog.h"

#include "app/shell/navigator.h"
#include "app/theme/text_styles.h"
#include "app/widgets/button.h"
#include "app/widgets/dialog_surface.h"
#include "app/widgets/plain_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvel {

namespace {

struct ConfirmDialogMetrics {
  int contentWidth = 340;
  int padding = 24;
  int titleGap = 12;
  int actionsGap = 20;
  int actionSpacing = 8;
};
constexpr ConfirmDialogMetrics kConfirmDialog;

class ConfirmDialog final : public DialogSurface {
public:
  explicit ConfirmDialog(const ConfirmText& text) {
    setObjectName(QStringLiteral("confirm-dialog"));
    auto* column = new QVBoxLayout(this);
    const int edge = shadowMargin() + kConfirmDialog.padding;
    // The bottom padding is 8 less than that of the other sides: 24 - 8 = 16, on top of the
    // shadow's margin.
    column->setContentsMargins(edge, edge, edge, shadowMargin() + kConfirmDialog.padding - 8);
    column->setSpacing(0);

    auto* title = new PlainLabel(text.title, TextStyle::headlineSmall, Tone::ink, this);
    title->setObjectName(QStringLiteral("confirm-title"));
    title->setWordWrap(true);
    // Title and body share one fixed width, so a long text wraps and makes the dialog taller, not
    // wider.
    title->setFixedWidth(kConfirmDialog.contentWidth);
    column->addWidget(title);
    column->addSpacing(kConfirmDialog.titleGap);
    auto* body = new PlainLabel(text.body, TextStyle::body, Tone::muted, this);
    body->setObjectName(QStringLiteral("confirm-body"));
    body->setWordWrap(true);
    body->setFixedWidth(kConfirmDialog.contentWidth);
    column->addWidget(body);
    column->addSpacing(kConfirmDialog.actionsGap);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(kConfirmDialog.actionSpacing);
    // The stretch takes up the free space on the left, which pushes both buttons to the right.
    actions->addStretch(1);
    cancel = new Button(ButtonKind::text, QStringLiteral("Annuleren"), this);
    cancel->setObjectName(QStringLiteral("confirm-cancel"));
    confirm = new Button(ButtonKind::filled, text.confirm, this);
    confirm->setObjectName(QStringLiteral("confirm-ok"));
    actions->addWidget(cancel);
    actions->addWidget(confirm);
    column->addLayout(actions);
  }

  // Public because showConfirmDialog() connects them; the dialog owns both as their parent.
  Button* cancel;
  Button* confirm;
};

}  // namespace

QCoro::Task<bool> showConfirmDialog(Navigator& navigator, ConfirmText text) {
  auto* dialog = new ConfirmDialog(text);
  auto* route = new PopupRoute(dialog);
  route->setAutofocus(dialog->confirm);
  const auto answer = [route](bool yes) {
    // Pops only while this route is the top one, so a click that comes late cannot close another
    // page in its place.
    if (Navigator* nav = route->navigator(); nav && nav->isTop(route)) nav->pop(yes);
  };
  // With the route as context the connection ends with it, so the handler does not use its pointer
  // to the route after that.
  QObject::connect(dialog->cancel, &QAbstractButton::clicked, route, [answer] { answer(false); });
  QObject::connect(dialog->confirm, &QAbstractButton::clicked, route, [answer] { answer(true); });
  const QVariant result = co_await navigator.push(route);
  // An invalid QVariant converts to false, so a route that ends without a value counts as a no.
  co_return result.toBool();
}

}  // namespace quorvel
