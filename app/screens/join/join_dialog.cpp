/*
 * Asks for an invitation code, redeems it through the boards notifier and hands the joined board
 * back as the dialog's result. Enter in the field and the submit button start the same join()
 * coroutine, which closes the dialog itself on success. After a failure the dialog stays open with
 * a text under the field, ready for another try. The dialog may be deleted while a request runs,
 * so join() checks a QPointer before it touches its widgets again.
 */
#include "app/screens/join/join_dialog.h"

#include "app/models/api_exception.h"
#include "app/screens/common/sharing_texts.h"
#include "app/services/invite_code.h"
#include "app/state/boards_notifier.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_field.h"
#include "platform/provider_container.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace quorvel {

namespace {

struct JoinDialogMetrics {
  int contentWidth = 360;
  int padding = 24;
  int titleGap = 12;
  int fieldGap = 14;
  int errorGap = 12;
  int actionsGap = 20;
  double spinner = 18;
};
constexpr JoinDialogMetrics kJoinDialog;

// Rethrows the stored exception to look at its type: a 404 gets a text about the code itself,
// while other statuses and other exceptions fall through to the shared sharing text.
QString joinErrorText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& e) {
    if (e.statusCode == 404) return QStringLiteral("Deze code klopt niet, is verlopen of is al gebruikt.");
  } catch (...) {
  }
  return shareErrorMessage(failure);
}

class JoinDialog final : public DialogSurface {
public:
  JoinDialog(ScreenContext context, const std::optional<QString>& initialCode) : _state(context.state) {
    setObjectName(QStringLiteral("join-dialog"));
    QVBoxLayout* column = titledColumn(QStringLiteral("Deelnemen aan een bord"), QStringLiteral("join-title"),
                                       kJoinDialog.padding, kJoinDialog.titleGap);

    auto* intro = new PlainLabel(QStringLiteral("Vul de uitnodigingscode in, of plak de link die je kreeg."),
                                 TextStyle::body, Tone::muted, this);
    intro->setWordWrap(true);
    fitWidth(intro, kJoinDialog.contentWidth);
    column->addWidget(intro);
    column->addSpacing(kJoinDialog.fieldGap);

    code = new TextField(QStringLiteral("Code of link"), TextField::Mode::text, this);
    code->setObjectName(QStringLiteral("join-code"));
    code->setHint(QStringLiteral("K7QX2-9MDPA"));
    fitWidth(code, kJoinDialog.contentWidth);
    code->lineEdit()->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText);
    // A prefilled text passes through extractInviteCode() on submit just like a typed one.
    if (initialCode) code->setText(*initialCode);
    column->addWidget(code);

    // A widget instead of layout spacing, because it has to disappear together with the error
    // text.
    _errorGap = new QWidget(this);
    _errorGap->setFixedHeight(kJoinDialog.errorGap);
    column->addWidget(_errorGap);
    error = new PlainLabel(QString(), TextStyle::body, Tone::danger, this);
    error->setObjectName(QStringLiteral("join-error"));
    error->setWordWrap(true);
    fitWidth(error, kJoinDialog.contentWidth);
    column->addWidget(error);
    showError(std::nullopt);
    column->addSpacing(kJoinDialog.actionsGap);

    const Actions actions = addActions(column, QStringLiteral("Annuleren"), QStringLiteral("Deelnemen"));
    cancel = actions.cancel;
    cancel->setObjectName(QStringLiteral("join-cancel"));
    submit = actions.confirm;
    submit->setObjectName(QStringLiteral("join-submit"));
    ButtonMetrics metrics = buttonMetrics(ButtonKind::filled);
    metrics.spinnerSize = kJoinDialog.spinner;
    submit->setMetrics(metrics);
  }

  // Runs the join; closes the dialog with the board when it worked and the dialog still stands.
  QCoro::Task<void> join() {
    // Pressing Enter twice would otherwise redeem the same code a second time.
    if (_busy) co_return;
    const QString invite = extractInviteCode(code->text());
    if (invite.isEmpty()) {
      showError(QStringLiteral("Vul de code in die je hebt gekregen."));
      co_return;
    }
    QPointer<JoinDialog> self(this);
    setBusy(true);
    showError(std::nullopt);
    // The reload below also runs when the dialog is gone, and reading the member _state through a
    // deleted dialog would be undefined.
    ProviderContainer& state = _state;
    std::exception_ptr failure;
    std::optional<Board> joined;
    try {
      joined = co_await state.notifier(boardsProvider)->redeemInvite(invite);
    } catch (...) {
      // Kept until after the check of self, since showing it touches the dialog.
      failure = std::current_exception();
    }
    if (!failure) {
      // The code is used up now: the join stands, and a failed reload is the home's own refresh's to retry.
      try {
        co_await state.notifier(boardsProvider)->reload();
      } catch (...) {
      }
    }
    // Comes after the reload on purpose: the boards list is refreshed even when the dialog was
    // closed meanwhile.
    if (!self) co_return;
    if (failure) {
      // Comes before setFocus(), because a disabled field does not take the focus.
      setBusy(false);
      showError(joinErrorText(failure));
      code->lineEdit()->setFocus(Qt::OtherFocusReason);
      co_return;
    }
    // Busy stays: the dialog goes.
    closeDialog(this, QVariant::fromValue(*joined));
  }

  TextField* code;
  PlainLabel* error;
  Button* cancel;
  Button* submit;

private:
  void setBusy(bool busy) {
    _busy = busy;
    code->setEnabled(!busy);
    cancel->setEnabled(!busy);
    submit->setBusy(busy);
  }
  // No text hides both the label and the gap above it, so the form closes up; a text brings both
  // back.
  void showError(const std::optional<QString>& text) {
    error->setText(text.value_or(QString()));
    error->setVisible(text.has_value());
    _errorGap->setVisible(text.has_value());
  }

  ProviderContainer& _state;
  QWidget* _errorGap;
  bool _busy = false;
};

}  // namespace

QCoro::Task<std::optional<Board>> showJoinDialog(ScreenContext context, std::optional<QString> initialCode) {
  auto* dialog = new JoinDialog(context, initialCode);
  // One callable serves the field and the button. The dialog is the receiver of these connections,
  // so they end when it is deleted.
  auto run = [dialog, &messages = context.messages] {
    runFromUi(dialog, messages, {}, dialog->join(), "joining a board");
  };
  QObject::connect(dialog->code, &TextField::submitted, dialog, run);
  QObject::connect(dialog->submit, &QAbstractButton::clicked, dialog, run);
  QObject::connect(dialog->cancel, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog); });
  return showDialog<Board>(context.navigator, dialog, {.autofocus = dialog->code->lineEdit()});
}

}  // namespace quorvel
