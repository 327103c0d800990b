/*
 * Asks the focus timer's yes-or-no questions. Each public ask function picks its Dutch texts,
 * creates a FocusQuestionDialog and returns the task of askFocusQuestion(), which shows the dialog
 * and waits for a bool. They are plain functions and not coroutines themselves, so the dialog is
 * built during the call, before anything is awaited. Acting on the answer is left to the caller.
 */
#include "app/screens/focus/focus_dialogs.h"

#include "app/services/focus_timer.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/text/plain_label.h"

#include <QVBoxLayout>

namespace quorvel {

namespace {

struct FocusDialogMetrics {
  int contentWidth = 340;
  int padding = 24;
  int titleGap = 12;
  int actionsGap = 20;
};
constexpr FocusDialogMetrics kFocusDialog;

// One dialog for all the questions: a title, a wrapped body and two buttons, which differ only in
// texts and object names.
class FocusQuestionDialog final : public DialogSurface {
public:
  FocusQuestionDialog(const QString& key, const QString& title, const QString& body, const QString& cancel,
                      const QString& confirm, const QString& confirmKey) {
    // The other names grow from this key: "focus-drop-dialog" also gives
    // "focus-drop-dialog-title", "focus-drop-dialog-body" and "focus-drop-dialog-cancel". The
    // confirm button's name is passed in whole.
    setObjectName(key);
    QVBoxLayout* column = titledColumn({.text = title,
                                        .key = key + QStringLiteral("-title"),
                                        .style = TextStyle::headlineSmall,
                                        .wrapWidth = kFocusDialog.contentWidth},
                                       kFocusDialog.padding, kFocusDialog.titleGap);
    addWrappedText(column, body, kFocusDialog.contentWidth)->setObjectName(key + QStringLiteral("-body"));
    column->addSpacing(kFocusDialog.actionsGap);
    actions = addActions(column, cancel, confirm);
    actions.cancel->setObjectName(key + QStringLiteral("-cancel"));
    actions.confirm->setObjectName(confirmKey);
    // Both buttons close with a bool, the type askFocusQuestion() waits for.
    QObject::connect(actions.cancel, &QAbstractButton::clicked, this, [this] { closeDialog(this, false); });
    QObject::connect(actions.confirm, &QAbstractButton::clicked, this, [this] { closeDialog(this, true); });
  }

  // Public so that askFocusQuestion() can give the confirm button the focus.
  Actions actions;
};

// Uses `dialog` only to start showing it and doesn't touch it after the wait, when it may be gone.
QCoro::Task<bool> askFocusQuestion(Navigator& navigator, FocusQuestionDialog* dialog) {
  const std::optional<bool> answer =
      co_await showDialog<bool>(navigator, dialog, {.autofocus = dialog->actions.confirm});
  // Closing without a button leaves no answer, which counts as a no, so nothing is stopped or
  // changed without a click on confirm.
  co_return answer.value_or(false);
}

}  // namespace

QCoro::Task<bool> askFocusSwitch(Navigator& navigator, QString elapsed) {
  auto* dialog = new FocusQuestionDialog(
      QStringLiteral("focus-switch-dialog"), QStringLiteral("Er loopt al een timer"),
      QStringLiteral("Die staat op ") + elapsed + QStringLiteral(". Stoppen en de tijd bewaren, en hier beginnen?"),
      QStringLiteral("Annuleren"), QStringLiteral("Stoppen en beginnen"), QStringLiteral("focus-switch"));
  return askFocusQuestion(navigator, dialog);
}

// `switching` changes the body and the confirm label; the object names stay the same in both
// cases.
QCoro::Task<bool> askFocusDrop(Navigator& navigator, bool switching) {
  const QString body = switching ? QStringLiteral(
                                       "De server neemt de tijd van de andere taak niet aan. Die timer "
                                       "stoppen zonder de tijd te bewaren, en hier beginnen?")
                                 : QStringLiteral(
                                       "De server neemt de tijd van deze taak niet aan. De timer stoppen "
                                       "zonder de tijd te bewaren?");
  auto* dialog = new FocusQuestionDialog(
      QStringLiteral("focus-drop-dialog"), QStringLiteral("Tijd niet bewaard"), body, QStringLiteral("Laten lopen"),
      switching ? QStringLiteral("Stoppen en beginnen") : QStringLiteral("Stoppen zonder bewaren"),
      QStringLiteral("focus-drop"));
  return askFocusQuestion(navigator, dialog);
}

// `suggestion` is only the number on the confirm button. `text` comes ready-made, so the caller
// must build it with the same number.
QCoro::Task<bool> offerFocusDuration(Navigator& navigator, QString text, int suggestion) {
  auto* dialog = new FocusQuestionDialog(
      QStringLiteral("focus-suggestion"), QStringLiteral("Duur aanpassen?"), text, QStringLiteral("Laten staan"),
      QString::number(suggestion) + QStringLiteral(" min"), QStringLiteral("focus-accept"));
  return askFocusQuestion(navigator, dialog);
}

// With 30 planned and 45 suggested, the text ends in "ingepland was 30 min. Zet de duur op 45
// min?".
QString focusDurationOfferText(qint64 totalSeconds, std::optional<int> plannedMinutes, int suggestion) {
  const QString spent = formatSpent(totalSeconds);
  // Without a planned duration there is nothing to compare with, and the text leaves out the
  // suggestion, which then shows only on the dialog's button.
  if (!plannedMinutes)
    return QStringLiteral("Dit kostte ") + spent +
           QStringLiteral(". Die duur bij de taak zetten, zodat je de volgende keer beter plant?");
  return QStringLiteral("Dit kostte ") + spent + QStringLiteral(", ingepland was ") + QString::number(*plannedMinutes) +
         QStringLiteral(" min. Zet de duur op ") + QString::number(suggestion) + QStringLiteral(" min?");
}

}  // namespace quorvel
