/*
 * Asks a yes/no question in a dialog and returns the answer from a coroutine. The dialog class
 * just builds the title, the body and the two buttons; showConfirmDialog connects those buttons to
 * closeDialog, and the value passed there is what the awaited showDialog yields.
 */
#include "app/widgets/dialogs/confirm_dialog.h"

#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/text/plain_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// contentWidth leaves out padding and shadow: with the default shadow the dialog asks for 340 + 2
// * (24 + 18) = 424.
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
    // maxLines stays 0, so a long title wraps over as many lines as it needs and is not cut.
    QVBoxLayout* column = titledColumn({.text = text.title,
                                        .key = QStringLiteral("confirm-title"),
                                        .style = TextStyle::headlineSmall,
                                        .wrapWidth = kConfirmDialog.contentWidth},
                                       kConfirmDialog.padding, kConfirmDialog.titleGap);
    addWrappedText(column, text.body, kConfirmDialog.contentWidth)->setObjectName(QStringLiteral("confirm-body"));
    column->addSpacing(kConfirmDialog.actionsGap);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(kConfirmDialog.actionSpacing);
    // The stretch takes the spare width and pushes both buttons to the right.
    actions->addStretch(1);
    cancel = new Button(ButtonKind::text, QStringLiteral("Annuleren"), this);
    cancel->setObjectName(QStringLiteral("confirm-cancel"));
    confirm = new Button(ButtonKind::filled, text.confirm, this);
    confirm->setObjectName(QStringLiteral("confirm-ok"));
    actions->addWidget(cancel);
    actions->addWidget(confirm);
    column->addLayout(actions);
  }

  // Public so that showConfirmDialog can connect them; the constructor sets both, and they are
  // children of the dialog.
  Button* cancel;
  Button* confirm;
};

}  // namespace

// The navigator is held by reference across the await, so it must outlive the question.
QCoro::Task<bool> showConfirmDialog(Navigator& navigator, ConfirmText text) {
  auto* dialog = new ConfirmDialog(text);
  // The dialog is the connection's context, so the lambda cannot run once the dialog is gone.
  QObject::connect(dialog->cancel, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog, false); });
  QObject::connect(dialog->confirm, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog, true); });
  const std::optional<bool> answer = co_await showDialog<bool>(navigator, dialog, {.autofocus = dialog->confirm});
  // Closing without a value counts as a no.
  co_return answer.value_or(false);
}

}  // namespace quorvel
