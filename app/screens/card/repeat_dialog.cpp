/*
 * Lets the user edit a card's repeat rule in a dialog and gives the result back through a
 * coroutine. The dialog holds one working rule. A click on a preset, counter, unit, weekday or
 * basis control derives a new rule through the functions of repeat_rules.h and passes it to set(),
 * which stores it and calls render() to bring the controls in line. The card is not touched while
 * this goes on: the rule leaves the dialog only as the answer of "Opslaan". The make functions
 * fill the widget pointers that render() reads, so they have to run before its first call.
 */
#include "app/screens/card/repeat_dialog.h"

#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/layout/content_scroll_area.h"
#include "app/widgets/layout/flow_layout.h"
#include "app/widgets/text/plain_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <array>

namespace quorvel {

namespace {

struct RepeatDialogMetrics {
  int width = 380;
  int padding = 24;
  int titleGap = 16;
  int sectionGap = 14;
  int chipGap = 6;
  int counterWidth = 44;
  int captionGap = 6;
  TextStyle caption = TextStyle::caption;
  int actionsGap = 20;
};
constexpr RepeatDialogMetrics kRepeatDialog;

// The order is shared: makeUnits() adds the chips in this order and render() finds a chip's unit
// by its index, so index 1 is the week in both.
constexpr std::array<RepeatUnit, 3> kRepeatDialogUnits{RepeatUnit::day, RepeatUnit::week, RepeatUnit::month};

// The flow layout is installed on the row itself, because repeatDialogChip() finds it again
// through row->layout().
QWidget* repeatDialogChipRow(QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* flow = new FlowLayout(kRepeatDialog.chipGap, kRepeatDialog.chipGap, row);
  flow->setContentsMargins(0, 0, 0, 0);
  return row;
}

// The row must already have a layout, as one from repeatDialogChipRow() does. The chip starts
// unselected; render() decides what is selected. The key becomes the object name and is not shown.
OptionChip* repeatDialogChip(const QString& label, const QString& key, QWidget* row) {
  auto* chip = new OptionChip(label, false, std::nullopt, row);
  chip->setObjectName(key);
  row->layout()->addWidget(chip);
  return chip;
}

// The working copy of the rule, replaced whole by every control and shown again.
class RepeatDialog final : public DialogSurface {
public:
  // The working copy is set before any control is built, so a card without a rule opens on the
  // weekly start rule and the controls always have a rule to show.
  explicit RepeatDialog(const std::optional<RepeatRule>& current) : _rule(repeatStartRule(current)) {
    setObjectName(QStringLiteral("repeat-dialog"));
    QVBoxLayout* column = titledColumn(QStringLiteral("Herhalen"), QStringLiteral("repeat-heading"),
                                       kRepeatDialog.padding, kRepeatDialog.titleGap);
    // Made without a parent and handed to the scroll area once its rows are in.
    auto* body = new QWidget;
    fitWidth(body, kRepeatDialog.width);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kRepeatDialog.sectionGap);
    rows->addWidget(makePresets(body));
    rows->addLayout(makeCounter(body));
    rows->addWidget(makeUnits(body));
    rows->addWidget(makeWeekdays(body));
    rows->addWidget(makeBasis(body));
    _summary = new PlainLabel(QString(), TextStyle::title, Tone::ink, body);
    _summary->setObjectName(QStringLiteral("repeat-summary"));
    _summary->setWordWrap(true);
    rows->addWidget(_summary);
    // Only the body scrolls. The stretch gives it the spare height, while the actions, added to
    // the outer column, stay in view below it.
    column->addWidget(new ContentScrollArea(body, this), 1);
    column->addSpacing(kRepeatDialog.actionsGap);
    // Decided by the card's own rule: the working copy holds a rule in every case and could not
    // tell whether the card repeats.
    column->addLayout(makeActions(current.has_value()));
    // The counter, the unit chips and the summary were built with empty texts; this first call
    // fills them.
    render();
  }

private:
  // A chip's place in _presets equals its preset's index, which render() compares with
  // selectedRepeatPreset(). A click replaces the working copy outright, so a counter or weekdays
  // set before are not carried over.
  QWidget* makePresets(QWidget* body) {
    QWidget* presets = repeatDialogChipRow(body);
    for (int i = 0; i < repeatPresets().size(); ++i) {
      OptionChip* chip =
          repeatDialogChip(repeatPresets()[i].label, QStringLiteral("repeat-preset-") + QString::number(i), presets);
      _presets.append(chip);
      connect(chip, &QAbstractButton::clicked, this, [this, i] { set(repeatPresets()[i].rule); });
    }
    return presets;
  }

  // "Elke", fewer, the number, more.
  QLayout* makeCounter(QWidget* body) {
    auto* counter = new QHBoxLayout;
    counter->setSpacing(4);
    counter->addWidget(new PlainLabel(QStringLiteral("Elke"), TextStyle::body, Tone::muted, body));
    _less = new Button(Icon::minus, QStringLiteral("Minder"), body);
    _less->setObjectName(QStringLiteral("repeat-less"));
    counter->addWidget(_less);
    _every = new PlainLabel(QString(), TextStyle::title, Tone::ink, body);
    _every->setObjectName(QStringLiteral("repeat-every"));
    _every->setAlignment(Qt::AlignCenter);
    // A fixed width keeps the plus button in place under the pointer when the number grows from 9
    // to 10 or 100.
    _every->setFixedWidth(kRepeatDialog.counterWidth);
    counter->addWidget(_every);
    _more = new Button(Icon::plus, QStringLiteral("Meer"), body);
    _more->setObjectName(QStringLiteral("repeat-more"));
    counter->addWidget(_more);
    counter->addStretch(1);
    // Both steps read the working copy at the moment of the click, so repeated clicks build on
    // each other: 1, 2, 3.
    connect(_less, &QAbstractButton::clicked, this, [this] { set(repeatLess(_rule)); });
    connect(_more, &QAbstractButton::clicked, this, [this] { set(repeatMore(_rule)); });
    return counter;
  }

  QWidget* makeUnits(QWidget* body) {
    QWidget* units = repeatDialogChipRow(body);
    for (const RepeatUnit unit : kRepeatDialogUnits) {
      // The text stays empty here because it depends on the counter; render() writes it.
      OptionChip* chip = repeatDialogChip(QString(), QStringLiteral("repeat-unit-") + repeatUnitName(unit), units);
      _units.append(chip);
      connect(chip, &QAbstractButton::clicked, this, [this, unit] { set(withRepeatUnit(_rule, unit)); });
    }
    return units;
  }

  QWidget* makeWeekdays(QWidget* body) {
    // Caption and chips share this one widget, so render() can hide or show them together.
    _weekdays = new QWidget(body);
    auto* weekdays = new QVBoxLayout(_weekdays);
    weekdays->setContentsMargins(0, 0, 0, 0);
    weekdays->setSpacing(kRepeatDialog.captionGap);
    auto* caption = new PlainLabel(QStringLiteral("Op deze dagen"), kRepeatDialog.caption, Tone::muted, _weekdays);
    weekdays->addWidget(caption);
    QWidget* days = repeatDialogChipRow(_weekdays);
    // Weekdays count from 1 but the chip list from 0: "vr" is day 5 and sits at index 4. render()
    // adds the 1 back.
    for (int day = 1; day <= 7; ++day) {
      OptionChip* chip =
          repeatDialogChip(weekdayLabel(day), QStringLiteral("repeat-weekday-") + QString::number(day), days);
      _days.append(chip);
      connect(chip, &QAbstractButton::clicked, this, [this, day] { set(withWeekdayToggled(_rule, day)); });
    }
    weekdays->addWidget(days);
    return _weekdays;
  }

  // No button group ties the two chips together; they exclude each other because render() selects
  // each by comparing the rule's one mode.
  QWidget* makeBasis(QWidget* body) {
    QWidget* basis = repeatDialogChipRow(body);
    _fixed = repeatDialogChip(QStringLiteral("Vaste datum"), QStringLiteral("repeat-basis-fixed"), basis);
    _after = repeatDialogChip(QStringLiteral("Na afronden"), QStringLiteral("repeat-basis-after"), basis);
    connect(_fixed, &QAbstractButton::clicked, this, [this] { set(withRepeatBasis(_rule, RepeatBasis::fixed)); });
    connect(_after, &QAbstractButton::clicked, this,
            [this] { set(withRepeatBasis(_rule, RepeatBasis::afterCompletion)); });
    return basis;
  }

  // "Stoppen" only for a card that repeats already.
  QLayout* makeActions(bool repeats) {
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    if (repeats) {
      auto* stop = new Button(ButtonKind::text, QStringLiteral("Stoppen"), this);
      stop->setObjectName(QStringLiteral("repeat-stop"));
      stop->setTone(Tone::danger);
      actions->addWidget(stop);
      // An answer with an empty rule, which is not the same as no answer: the caller ends the
      // repeat on the first and does nothing on the second.
      connect(stop, &QAbstractButton::clicked, this,
              [this] { closeDialog(this, QVariant::fromValue(RepeatAnswer{})); });
    }
    auto* cancel = new Button(ButtonKind::text, QStringLiteral("Annuleren"), this);
    cancel->setObjectName(QStringLiteral("repeat-cancel"));
    cancel->setTone(Tone::accent);
    actions->addWidget(cancel);
    auto* save = new Button(ButtonKind::filled, QStringLiteral("Opslaan"), this);
    save->setObjectName(QStringLiteral("repeat-save"));
    actions->addWidget(save);
    // Closes without a value, so the edited copy is dropped.
    connect(cancel, &QAbstractButton::clicked, this, [this] { closeDialog(this); });
    connect(save, &QAbstractButton::clicked, this,
            [this] { closeDialog(this, QVariant::fromValue(RepeatAnswer{_rule})); });
    return actions;
  }

  // After construction the working copy changes only here, so the controls cannot fall behind the
  // rule.
  void set(const RepeatRule& rule) {
    _rule = rule;
    render();
  }

  // Every state shown is worked out afresh from _rule; no control is asked what it showed before.
  void render() {
    // With no matching preset this is -1, which equals no index, so all preset chips end up
    // unselected.
    const int preset = selectedRepeatPreset(_rule);
    for (int i = 0; i < _presets.size(); ++i) _presets[i]->setSelected(i == preset);
    _less->setEnabled(canRepeatLess(_rule));
    _more->setEnabled(canRepeatMore(_rule));
    _every->setText(QString::number(_rule.every()));
    for (int i = 0; i < _units.size(); ++i) {
      // The label follows the counter as well as the unit: "week" at 1, "weken" at 2.
      _units[i]->setText(repeatUnitLabel(kRepeatDialogUnits[size_t(i)], _rule.every()));
      _units[i]->setSelected(_rule.unit() == kRepeatDialogUnits[size_t(i)]);
      // The new text can change the chip's width; this tells the row's layout to place the chips
      // again.
      _units[i]->updateGeometry();
    }
    _weekdays->setVisible(showsWeekdays(_rule));
    for (int i = 0; i < _days.size(); ++i) _days[i]->setSelected(_rule.weekdays().contains(i + 1));
    _fixed->setSelected(_rule.mode() == RepeatBasis::fixed);
    _after->setSelected(_rule.mode() == RepeatBasis::afterCompletion);
    _summary->setText(_rule.describe());
  }

  RepeatRule _rule;
  QList<OptionChip*> _presets;
  Button* _less;
  PlainLabel* _every;
  Button* _more;
  QList<OptionChip*> _units;
  QWidget* _weekdays;
  QList<OptionChip*> _days;
  OptionChip* _fixed;
  OptionChip* _after;
  PlainLabel* _summary;
};

}  // namespace

// The answer type named here has to stay the one the buttons wrap in their QVariant.
QCoro::Task<std::optional<RepeatAnswer>> showRepeatDialog(ScreenContext& context, std::optional<RepeatRule> current) {
  return showDialog<RepeatAnswer>(context.navigator, new RepeatDialog(current));
}

}  // namespace quorvel
