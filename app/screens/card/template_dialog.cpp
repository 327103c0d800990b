/*
 * Asks the user for a name and saves the card's content as a template under it. The dialog only
 * collects text and closes with it; saveCardAsTemplate() waits for that, has templateSaveName()
 * turn the answer into a usable name, and then starts the save with its messages. The coroutine
 * does not await the save itself.
 */
#include "app/screens/card/template_dialog.h"

#include "app/screens/card/card_rules.h"
#include "app/state/templates_provider.h"
#include "app/widgets/controls/busy_after_wait.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/text/text_field.h"
#include "platform/provider_container.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace quorvel {

namespace {

struct TemplateDialogMetrics {
  int fieldWidth = 360;
  int padding = 24;
  int titleGap = 16;
  int actionsGap = 20;
};
constexpr TemplateDialogMetrics kTemplateDialog;

class TemplateNameDialog final : public DialogSurface {
public:
  explicit TemplateNameDialog(const QString& initial) {
    setObjectName(QStringLiteral("template-dialog"));
    QVBoxLayout* column = titledColumn(QStringLiteral("Bewaren als sjabloon"), QStringLiteral("template-heading"),
                                       kTemplateDialog.padding, kTemplateDialog.titleGap);
    name = new TextField(QStringLiteral("Naam"), TextField::Mode::text, this);
    name->setObjectName(QStringLiteral("template-name"));
    name->setMaxLength(kTemplateNameMaxLength);
    fitWidth(name, kTemplateDialog.fieldWidth);
    column->addWidget(name);
    column->addSpacing(kTemplateDialog.actionsGap);
    const Actions actions = addActions(column, QStringLiteral("Annuleren"), QStringLiteral("Bewaren"));
    actions.cancel->setObjectName(QStringLiteral("template-cancel"));
    actions.confirm->setObjectName(QStringLiteral("template-save"));
    // Connected before the first text is set, so the count follows each change from the start.
    connect(name, &TextField::textChanged, this, [this](const QString& text) { showCount(text); });
    name->setText(templateNameOffer(initial));
    // Called directly as well, since an empty offer leaves the field's text as it was and need not
    // signal a change.
    showCount(name->text());
    connect(actions.cancel, &QAbstractButton::clicked, this, [this] { closeDialog(this); });
    // The button and Enter both close with the text as typed; it is checked only after the dialog
    // has closed.
    connect(actions.confirm, &QAbstractButton::clicked, this, [this] { closeDialog(this, name->text()); });
    connect(name, &TextField::submitted, this, [this] { closeDialog(this, name->text()); });
  }

  // Public so that saveCardAsTemplate() can have the dialog open with the focus in this field.
  TextField* name;

private:
  void showCount(const QString& text) {
    // Shows the length used and the limit: "Boodschappen" gives 12 before the slash. QString
    // counts UTF-16 units, so most emoji count as two or more.
    name->setHelper(QString::number(text.size()) + u'/' + QString::number(kTemplateNameMaxLength));
  }
};

}  // namespace

// The parameters are taken by value because the coroutine outlives the call: they live in its
// frame while the dialog is open. The button is held by a QPointer, which turns null if the button
// is destroyed meanwhile.
QCoro::Task<void> saveCardAsTemplate(ScreenContext context, QuorvelCard card, QStringList checklist,
                                     QPointer<Button> pressed) {
  // Used only to open the dialog and name its focus field, not after the wait, when the dialog has
  // closed.
  auto* dialog = new TemplateNameDialog(card.title());
  const std::optional<QString> answer =
      co_await showDialog<QString>(context.navigator, dialog, {.autofocus = dialog->name->lineEdit()});
  const std::optional<QString> name = templateSaveName(answer);
  // Without a name nothing is saved and no message appears.
  if (!name) co_return;
  // Every failure has the one text.
  runFromUi(&context.navigator, context.messages,
            busyWhileWaiting(context.timers, pressed,
                             context.state.notifier(templatesProvider)
                                 ->save({.name = *name,
                                         .title = card.title(),
                                         .description = card.description(),
                                         .durationMinutes = card.durationMinutes(),
                                         .priority = card.priority(),
                                         .energy = card.energy(),
                                         .checklist = checklist})),
            {.failureText = QStringLiteral("Bewaren is niet gelukt. Je kunt er maximaal 50 hebben."),
             .successText = QStringLiteral("Bewaard als sjabloon"),
             .what = "saving a template"});
}

}  // namespace quorvel
