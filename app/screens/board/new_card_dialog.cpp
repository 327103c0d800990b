/*
 * Asks for a new card's title and list in a dialog and hands the answer back as a task. The dialog
 * builds its fields once from the lists given; earlier input, if any, is filled in before it is
 * shown. The add button and submitting the title field share one path, which closes the dialog
 * with a value only when there is a valid choice.
 */
#include "app/screens/board/new_card_dialog.h"

#include "app/widgets/controls/button.h"
#include "app/widgets/controls/drop_down.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/text/text_field.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace quorvel {

namespace {

struct NewCardDialogMetrics {
  int contentWidth = 360;
  int padding = 24;
  int titleGap = 16;
  int sectionGap = 12;
  int actionsGap = 20;
};
constexpr NewCardDialogMetrics kNewCardDialog;

class NewCardDialog final : public DialogSurface {
public:
  NewCardDialog(Navigator& navigator, QList<BoardList> lists) : _lists(std::move(lists)) {
    setObjectName(QStringLiteral("new-card-dialog"));
    QVBoxLayout* column = titledColumn(QStringLiteral("Nieuwe kaart"), QStringLiteral("new-card-heading"),
                                       kNewCardDialog.padding, kNewCardDialog.titleGap);
    title = new TextField(QString(), TextField::Mode::text, this);
    title->setObjectName(QStringLiteral("new-card-title"));
    title->setHint(QStringLiteral("Titel van de kaart"));
    fitWidth(title, kNewCardDialog.contentWidth);
    column->addWidget(title);
    // With a single list there is nothing to choose: `list` stays null, and choice() and fill()
    // both test for that.
    if (_lists.size() > 1) {
      column->addSpacing(kNewCardDialog.sectionGap);
      QList<DropDown::Choice> choices;
      // Reads `_lists`, as the parameter has been moved from. The choices keep the order of
      // `_lists`, which lets fill() use a list's position as the drop-down index.
      for (const BoardList& entry : _lists)
        choices.append({entry.name(), entry.id(), QStringLiteral("new-card-list-") + entry.id()});
      list = new DropDown(navigator, std::move(choices), this);
      list->setObjectName(QStringLiteral("new-card-list"));
      fitWidth(list, kNewCardDialog.contentWidth);
      column->addWidget(list);
    }
    column->addSpacing(kNewCardDialog.actionsGap);
    const Actions actions = addActions(column, QStringLiteral("Annuleren"), QStringLiteral("Toevoegen"));
    cancel = actions.cancel;
    cancel->setObjectName(QStringLiteral("new-card-cancel"));
    add = actions.confirm;
    add->setObjectName(QStringLiteral("new-card-add"));
  }

  // None while the title is blank: the dialog stays.
  std::optional<NewCardChoice> choice() const {
    const QString text = title->text().trimmed();
    if (text.isEmpty() || _lists.isEmpty()) return std::nullopt;
    const QString listId = list ? list->currentValue().toString() : _lists.first().id();
    return NewCardChoice{listId, text};
  }

  void fill(const NewCardChoice& typed) {
    title->setText(typed.title);
    if (!list) return;
    // When the typed list is no longer among `_lists`, nothing matches and the selection stays as
    // it was.
    for (int at = 0; at < _lists.size(); ++at)
      if (_lists[at].id() == typed.listId) list->setCurrentIndex(at);
  }

  TextField* title;
  DropDown* list = nullptr;
  Button* cancel;
  Button* add;

private:
  QList<BoardList> _lists;
};

}  // namespace

QCoro::Task<std::optional<NewCardChoice>> showNewCardDialog(Navigator& navigator, QList<BoardList> lists,
                                                            std::optional<NewCardChoice> typed) {
  auto* dialog = new NewCardDialog(navigator, std::move(lists));
  if (typed) dialog->fill(*typed);
  // A blank title gives no choice, so closeDialog() isn't reached and the user can go on typing.
  const auto submit = [dialog] {
    if (const std::optional<NewCardChoice> choice = dialog->choice()) closeDialog(dialog, QVariant::fromValue(*choice));
  };
  // Closes without a value, which the caller receives as none. The dialog is also the context
  // object of the connections, so they end with it and the captured pointer isn't used afterwards.
  QObject::connect(dialog->cancel, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog); });
  QObject::connect(dialog->add, &QAbstractButton::clicked, dialog, submit);
  QObject::connect(dialog->title, &TextField::submitted, dialog, submit);
  return showDialog<NewCardChoice>(navigator, dialog, {.autofocus = dialog->title->lineEdit()});
}

}  // namespace quorvel
