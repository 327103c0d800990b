/*
 * Asks for the text and length of a new card and hands both back as one value. The coroutine
 * builds the dialog, restores earlier typed values if there are any, connects the buttons and then
 * waits in showDialog. Adding and submitting the field close the dialog with result(), cancelling
 * closes it without a value. The chosen length lives in _minutes, and the chips only mirror it.
 */
#include "app/screens/today/day_new_card_dialog.h"

#include "app/models/format_duration.h"
#include "app/services/date_utils.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/layout/flow_layout.h"
#include "app/widgets/text/text_field.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <array>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

struct DayNewCardDialogMetrics {
  int radius = 18;
  int padding = 24;
  int contentWidth = 360;
  int titleGap = 16;
  int chipsGap = 16;
  int chipGap = 8;
  int actionsGap = 20;
};
constexpr DayNewCardDialogMetrics kDayNewCardDialog;
// Minutes, in the order in which the chips appear.
constexpr std::array<int, 6> kDayNewCardLengths{15, 30, 45, 60, 90, 120};

class DayNewCardDialog final : public DialogSurface {
public:
  explicit DayNewCardDialog(int minute) : DialogSurface(Metrics{.radius = kDayNewCardDialog.radius}) {
    setObjectName(QStringLiteral("day-new-card-dialog"));
    QVBoxLayout* column =
        titledColumn(QStringLiteral("Nieuwe kaart om ") + clockText(minute), QStringLiteral("day-new-card-title"),
                     kDayNewCardDialog.padding, kDayNewCardDialog.titleGap);
    field = new TextField(QString(), TextField::Mode::text, this);
    field->setObjectName(QStringLiteral("day-new-card-field"));
    field->setHint(QStringLiteral("Wat ga je doen?"));
    fitWidth(field, kDayNewCardDialog.contentWidth);
    column->addWidget(field);
    column->addSpacing(kDayNewCardDialog.chipsGap);
    auto* chips = new QWidget(this);
    fitWidth(chips, kDayNewCardDialog.contentWidth);
    auto* flow = new FlowLayout(kDayNewCardDialog.chipGap, kDayNewCardDialog.chipGap, chips);
    for (const int minutes : kDayNewCardLengths) {
      // _minutes already holds its initial 30 here, so the 30 minute chip starts out selected
      // without a call to choose().
      auto* chip = new OptionChip(formatDuration(minutes), minutes == _minutes, std::nullopt, chips);
      chip->setObjectName(QStringLiteral("duration-") + QString::number(minutes));
      flow->addWidget(chip);
      _chips.push_back({minutes, chip});
      // Captures the length by value, since the loop variable is gone by the time the chip is
      // tapped.
      QObject::connect(chip, &OptionChip::tapped, this, [this, minutes] { choose(minutes); });
    }
    column->addWidget(chips);
    column->addSpacing(kDayNewCardDialog.actionsGap);
    const Actions actions = addActions(column, QStringLiteral("Annuleren"), QStringLiteral("Toevoegen"));
    cancel = actions.cancel;
    cancel->setObjectName(QStringLiteral("day-new-card-cancel"));
    add = actions.confirm;
    add->setObjectName(QStringLiteral("day-new-card-add"));
  }

  // Reads the field at the moment of closing and does not trim or reject the text, so an empty one
  // is returned as it is.
  DayNewCard result() const { return {_minutes, field->text()}; }

  void fill(const DayNewCard& typed) {
    field->setText(typed.text);
    choose(typed.minutes);
  }

  TextField* field;
  Button* cancel;
  Button* add;

private:
  // Makes the chips exclusive by setting each one again. A length without a chip, such as 25 from
  // fill(), selects none but is still returned by result().
  void choose(int minutes) {
    _minutes = minutes;
    for (const auto& [length, each] : _chips) each->setSelected(length == _minutes);
  }

  int _minutes = 30;
  std::vector<std::pair<int, OptionChip*>> _chips;
};

}  // namespace

QCoro::Task<std::optional<DayNewCard>> showDayNewCardDialog(Navigator& navigator, int minute,
                                                            std::optional<DayNewCard> typed) {
  auto* dialog = new DayNewCardDialog(minute);
  // Filled before it is shown, so the dialog opens with the earlier text and length.
  if (typed) dialog->fill(*typed);
  // Shared by the button and the field, so both ways of confirming give the same result.
  const auto submit = [dialog] { closeDialog(dialog, QVariant::fromValue(dialog->result())); };
  QObject::connect(dialog->cancel, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog); });
  QObject::connect(dialog->add, &QAbstractButton::clicked, dialog, submit);
  QObject::connect(dialog->field, &TextField::submitted, dialog, submit);
  const std::optional<DayNewCard> result =
      co_await showDialog<DayNewCard>(navigator, dialog, {.autofocus = dialog->field->lineEdit()});
  co_return result;
}

}  // namespace quorvel
