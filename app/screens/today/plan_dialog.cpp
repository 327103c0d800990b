#include "app/screens/today/plan_dialog.h"

#include "app/models/format_duration.h"
#include "app/screens/today/tray_model.h"
#include "app/widgets/button.h"
#include "app/widgets/dialog_surface.h"
#include "app/widgets/flow_layout.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/option_chip.h"
#include "app/widgets/pickers.h"
#include "app/widgets/plain_label.h"
#include "app/widgets/show_dialog.h"
#include "platform/detach.h"

#include <QPointer>
#include <QTime>
#include <QVBoxLayout>

#include <utility>

namespace quorvel {

namespace {

struct PlanDialogMetrics {
  int radius = 18;
  int padding = 24;
  int contentWidth = 340;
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

class PlanDialog final : public DialogSurface {
public:
  PlanDialog(ScreenContext& context, const UpcomingCard& card, std::optional<int> suggestion)
      : DialogSurface(Metrics{.radius = kPlanDialog.radius}), _context(context), _choice(card, suggestion) {
    setObjectName(QStringLiteral("plan-dialog"));
    QVBoxLayout* column = titledColumn(
        Title{.text = card.card().title(), .key = QStringLiteral("plan-title"), .wrapWidth = kPlanDialog.contentWidth},
        kPlanDialog.padding, kPlanDialog.titleGap);
    headline()->setMaximumHeight(2 * headline()->fontMetrics().lineSpacing());

    column->addWidget(planDialogCaption(QStringLiteral("Hoe lang"), Tone::muted, this));
    column->addSpacing(kPlanDialog.labelGap);
    auto* durations = new QWidget(this);
    durations->setFixedWidth(kPlanDialog.contentWidth);
    auto* durationFlow = new FlowLayout(kPlanDialog.chipGap, kPlanDialog.chipGap, durations);
    for (const int minutes : _choice.durationChoices()) {
      auto* chip = new OptionChip(formatDuration(minutes), false, std::nullopt, durations);
      chip->setObjectName(QStringLiteral("duration-") + QString::number(minutes));
      durationFlow->addWidget(chip);
      _durations.push_back({minutes, chip});
      QObject::connect(chip, &OptionChip::tapped, this, [this, minutes] {
        _choice.setMinutes(minutes);
        render();
      });
    }
    column->addWidget(durations);
    column->addSpacing(kPlanDialog.sectionGap);

    column->addWidget(planDialogCaption(QStringLiteral("Vanaf"), Tone::muted, this));
    column->addSpacing(kPlanDialog.labelGap);
    auto* starts = new QWidget(this);
    starts->setFixedWidth(kPlanDialog.contentWidth);
    auto* startFlow = new FlowLayout(kPlanDialog.chipGap, kPlanDialog.chipGap, starts);
    if (const std::optional<QString> text = _choice.suggestionChip()) {
      _suggestion = new OptionChip(*text, false, std::nullopt, starts);
      _suggestion->setObjectName(QStringLiteral("suggestion-chip"));
      startFlow->addWidget(_suggestion);
      QObject::connect(_suggestion, &OptionChip::tapped, this, [this] {
        _choice.useSuggestion();
        render();
      });
    }
    _time = new OptionChip(QString(), false, std::nullopt, starts);
    _time->setObjectName(QStringLiteral("time-chip"));
    startFlow->addWidget(_time);
    QObject::connect(_time, &OptionChip::tapped, this, [this] { pickTime(); });
    column->addWidget(starts);

    _warning = planDialogCaption(QStringLiteral("Dat loopt over middernacht heen."), Tone::danger, this);
    _warning->setObjectName(QStringLiteral("plan-overflow"));
    column->addSpacing(kPlanDialog.warningGap);
    column->addWidget(_warning);
    column->addSpacing(kPlanDialog.actionsGap);
    const Actions actions = addActions(column, QStringLiteral("Annuleren"), QStringLiteral("Inplannen"));
    cancel = actions.cancel;
    cancel->setObjectName(QStringLiteral("plan-cancel"));
    confirm = actions.confirm;
    confirm->setObjectName(QStringLiteral("plan-confirm"));
    render();
  }

  const PlanChoice& choice() const { return _choice; }

  Button* cancel;
  Button* confirm;

private:
  void render() {
    for (const auto& [minutes, chip] : _durations) chip->setSelected(minutes == _choice.minutes());
    if (_suggestion) _suggestion->setSelected(_choice.suggested());
    _time->setText(_choice.timeChip());
    _time->setSelected(!_choice.suggested());
    _time->updateGeometry();
    _warning->setVisible(!_choice.fits());
    confirm->setEnabled(_choice.fits());
  }

  void pickTime() { detach(pickTimeTask(), "picking a start"); }

  QCoro::Task<void> pickTimeTask() {
    QPointer<PlanDialog> self(this);
    const QTime initial(_choice.minute() / 60, _choice.minute() % 60);
    const std::optional<QTime> time = co_await _context.pickers.time(_time, initial, QStringLiteral("Starttijd"));
    if (!self || !time) co_return;
    _choice.pickTime(time->hour(), time->minute());
    render();
  }

  ScreenContext& _context;
  PlanChoice _choice;
  std::vector<std::pair<int, OptionChip*>> _durations;
  OptionChip* _suggestion = nullptr;
  OptionChip* _time = nullptr;
  PlainLabel* _warning = nullptr;
};

}  // namespace

QCoro::Task<std::optional<PlanDialogResult>> showPlanDialog(ScreenContext& context, UpcomingCard card,
                                                            std::optional<int> suggestion) {
  auto* dialog = new PlanDialog(context, card, suggestion);
  QObject::connect(dialog->cancel, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog); });
  QObject::connect(dialog->confirm, &QAbstractButton::clicked, dialog, [dialog] {
    const PlanChoice& choice = dialog->choice();
    if (!choice.fits()) return;
    closeDialog(dialog, QVariant::fromValue(PlanDialogResult{choice.minute(), choice.minutes()}));
  });
  const std::optional<PlanDialogResult> result =
      co_await showDialog<PlanDialogResult>(context.navigator, dialog, {.autofocus = dialog->confirm});
  co_return result;
}

}  // namespace quorvel
