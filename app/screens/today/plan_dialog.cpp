/*
 * Lets the user choose a length and a start for one card and awaits the answer. A PlanChoice holds
 * the state: a tapped chip or a picked time changes it and then calls render, which sets the
 * chips, the warning and the confirm button from it. showPlanDialog builds the dialog, connects
 * its two buttons and waits; confirming hands back the chosen start and length, both in minutes.
 */
#include "app/screens/today/plan_dialog.h"

#include "app/models/format_duration.h"
#include "app/screens/today/tray_model.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/layout/flow_layout.h"
#include "app/widgets/text/plain_label.h"
#include "platform/detach.h"

#include <QPointer>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quorvel {

namespace {

struct PlanDialogMetrics {
  int radius = 18;
  int padding = 24;
  int contentWidth = 340;
  int titleLines = 2;
  int titleGap = 16;
  int labelGap = 8;
  int chipGap = 8;
  int sectionGap = 16;
  int warningGap = 12;
  int actionsGap = 20;
  TextStyle small = TextStyle::caption;
};
constexpr PlanDialogMetrics kPlanDialog;

PlainLabel* planDialogCaption(const QString& text, Tone tone, QWidget* parent) {
  return new PlainLabel(text, kPlanDialog.small, tone, parent);
}

// The widgets keep no state of their own that matters: whatever changes _choice has to call render
// afterwards, or the chips and the confirm button show the old choice.
class PlanDialog final : public DialogSurface {
public:
  PlanDialog(ScreenContext& context, const UpcomingCard& card, std::optional<int> suggestion)
      : DialogSurface(Metrics{.radius = kPlanDialog.radius}), _context(context), _choice(card, suggestion) {
    setObjectName(QStringLiteral("plan-dialog"));
    QVBoxLayout* column = titledColumn(Title{.text = card.card().title(),
                                             .key = QStringLiteral("plan-title"),
                                             .wrapWidth = kPlanDialog.contentWidth,
                                             .maxLines = kPlanDialog.titleLines},
                                       kPlanDialog.padding, kPlanDialog.titleGap);

    column->addWidget(planDialogCaption(QStringLiteral("Hoe lang"), Tone::muted, this));
    column->addSpacing(kPlanDialog.labelGap);
    _durationBox = new QWidget(this);
    fitWidth(_durationBox, kPlanDialog.contentWidth);
    _durationFlow = new FlowLayout(kPlanDialog.chipGap, kPlanDialog.chipGap, _durationBox);
    syncDurations();  // here, so the chips come before the start's in the Tab order
    column->addWidget(_durationBox);
    column->addSpacing(kPlanDialog.sectionGap);

    column->addWidget(planDialogCaption(QStringLiteral("Vanaf"), Tone::muted, this));
    column->addSpacing(kPlanDialog.labelGap);
    auto* starts = new QWidget(this);
    fitWidth(starts, kPlanDialog.contentWidth);
    auto* startFlow = new FlowLayout(kPlanDialog.chipGap, kPlanDialog.chipGap, starts);
    // Without a suggestion text there is no chip and _suggestion stays null, which is why render
    // tests it.
    if (const std::optional<QString> text = _choice.suggestionChip()) {
      _suggestion = new OptionChip(*text, false, std::nullopt, starts);
      _suggestion->setObjectName(QStringLiteral("suggestion-chip"));
      startFlow->addWidget(_suggestion);
      QObject::connect(_suggestion, &OptionChip::tapped, this, [this] {
        _choice.useSuggestion();
        render();
      });
    }
    // Created without text; the render call at the end of the constructor fills it in.
    _time = new OptionChip(QString(), false, std::nullopt, starts);
    _time->setCommand(true);
    _time->setObjectName(QStringLiteral("time-chip"));
    startFlow->addWidget(_time);
    QObject::connect(_time, &OptionChip::tapped, this, [this] { pickTime(); });
    column->addWidget(starts);

    _warning = planDialogCaption(QStringLiteral("Dat loopt over middernacht heen."), Tone::danger, this);
    _warning->setObjectName(QStringLiteral("plan-overflow"));
    // A spacer item kept by pointer, so that render can open and close the gap. The column owns it
    // once it is added.
    _warningGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addItem(_warningGap);
    column->addWidget(_warning);
    column->addSpacing(kPlanDialog.actionsGap);
    const Actions actions = addActions(column, QStringLiteral("Annuleren"), QStringLiteral("Inplannen"));
    cancel = actions.cancel;
    cancel->setObjectName(QStringLiteral("plan-cancel"));
    confirm = actions.confirm;
    confirm->setObjectName(QStringLiteral("plan-confirm"));
    // Has to come last, as it touches the time chip, the warning, its gap and the confirm button,
    // which must all exist by now.
    render();
  }

  const PlanChoice& choice() const { return _choice; }

  // Set in the constructor and public so that showPlanDialog can connect them.
  Button* cancel;
  Button* confirm;

private:
  void render() {
    // Goes first, because the new choice may have changed which lengths are offered, and the loop
    // below must run over the current chips.
    syncDurations();
    for (const auto& [minutes, chip] : _durations) chip->setSelected(minutes == _choice.minutes());
    if (_suggestion) _suggestion->setSelected(_choice.suggested());
    _time->setText(_choice.timeChip());
    // Lit whenever the suggestion is not the one in use, so the two start chips are not both
    // selected.
    _time->setSelected(!_choice.suggested());
    _time->updateGeometry();
    _warning->setVisible(!_choice.fits());
    // The gap above the warning goes with it.
    _warningGap->changeSize(0, _choice.fits() ? 0 : kPlanDialog.warningGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Changing a spacer's size does not make its layout recalculate by itself; without this the
    // old gap would remain.
    layout()->invalidate();
    confirm->setEnabled(_choice.fits());
  }

  // The chips of the lengths offered now: a length of the card's own that is none of the usual
  // ones stands among them only while it is the one chosen.
  void syncDurations() {
    // Chips whose length is still offered are kept and the others deleted, then the flow is
    // emptied and refilled in the order of the choices. If the chips are 30, 50 and 60 and the
    // choices become 30 and 60, the 50 chip goes and the other two are laid out again. Emptying
    // the flow deletes its layout items, not the chips, which belong to _durationBox.
    const std::vector<int> choices = _choice.durationChoices();
    std::vector<std::pair<int, OptionChip*>> kept;
    for (const auto& [minutes, chip] : _durations) {
      if (std::find(choices.begin(), choices.end(), minutes) != choices.end()) {
        kept.push_back({minutes, chip});
      } else {
        // Never the chip being tapped: that one is the length chosen.
        delete chip;
      }
    }
    while (QLayoutItem* item = _durationFlow->takeAt(0)) delete item;
    _durations.clear();
    for (const int minutes : choices) {
      const auto found =
          std::find_if(kept.begin(), kept.end(), [minutes](const auto& k) { return k.first == minutes; });
      // Reusing the chip matters beyond saving work: a tap on a length chip runs this code from
      // that chip's own signal, so the chip must survive it.
      OptionChip* chip = found != kept.end() ? found->second : makeDuration(minutes);
      _durationFlow->addWidget(chip);
      _durations.push_back({minutes, chip});
    }
  }

  OptionChip* makeDuration(int minutes) {
    auto* chip = new OptionChip(formatDuration(minutes), false, std::nullopt, _durationBox);
    chip->setObjectName(QStringLiteral("duration-") + QString::number(minutes));
    QObject::connect(chip, &OptionChip::tapped, this, [this, minutes] {
      _choice.setMinutes(minutes);
      render();
    });
    // A child added to a parent that is already on screen stays hidden until shown, which is the
    // case for chips made after a later choice.
    chip->show();
    return chip;
  }

  void pickTime() { detach(pickTimeTask(), "picking a start"); }

  QCoro::Task<void> pickTimeTask() {
    // The dialog may be destroyed while the time picker is open. The guarded pointer turns null
    // then, and the check after the await returns before any member is touched.
    QPointer<PlanDialog> self(this);
    // Minute 630 of the day becomes 10:30.
    const QTime initial(_choice.minute() / 60, _choice.minute() % 60);
    const std::optional<QTime> time = co_await _context.pickers.time(_time, initial, QStringLiteral("Starttijd"));
    // A picker closed without a time leaves the choice as it was.
    if (!self || !time) co_return;
    _choice.pickTime(time->hour(), time->minute());
    render();
  }

  ScreenContext& _context;
  PlanChoice _choice;
  QWidget* _durationBox = nullptr;
  FlowLayout* _durationFlow = nullptr;
  std::vector<std::pair<int, OptionChip*>> _durations;
  QSpacerItem* _warningGap = nullptr;
  OptionChip* _suggestion = nullptr;
  OptionChip* _time = nullptr;
  PlainLabel* _warning = nullptr;
};

}  // namespace

// The card is a copy, but the context is kept by reference in the dialog and used again by the
// time picker, so it must outlive the dialog.
QCoro::Task<std::optional<PlanDialogResult>> showPlanDialog(ScreenContext& context, UpcomingCard card,
                                                            std::optional<int> suggestion) {
  auto* dialog = new PlanDialog(context, card, suggestion);
  QObject::connect(dialog->cancel, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog); });
  QObject::connect(dialog->confirm, &QAbstractButton::clicked, dialog, [dialog] {
    const PlanChoice& choice = dialog->choice();
    // The button is already disabled for a plan that does not fit; this keeps such a plan from
    // being returned even if a click arrives.
    if (!choice.fits()) return;
    // The result travels as a QVariant, which is what the metatype declaration in the header is
    // for.
    closeDialog(dialog, QVariant::fromValue(PlanDialogResult{choice.minute(), choice.minutes()}));
  });
  // The connections above are in place before the wait begins, and the dialog pointer is not used
  // after it.
  const std::optional<PlanDialogResult> result =
      co_await showDialog<PlanDialogResult>(context.navigator, dialog, {.autofocus = dialog->confirm});
  co_return result;
}

}  // namespace quorvel
