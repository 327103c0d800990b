/*
 * Lays out the planning fields of a card twice, as controls for an editor and as plain rows for a
 * viewer, and shows one of the two. setCard() is the way in: it stores the card and the edit
 * right, passes both to the repeat part and redraws when a compared field differs. Handlers read
 * the stored card at the moment of the click, build a CardDetails and go through update(), which
 * checks the edit right. Duration, start and move first await a dialog or picker, and guard
 * against the section being gone afterwards. Snooze and move use the board's own operations
 * instead of CardDetails.
 */
#include "app/screens/card/planning_section.h"

#include "app/models/format_duration.h"
#include "app/models/priority_label.h"
#include "app/screens/card/card_rules.h"
#include "app/screens/card/planning_rules.h"
#include "app/screens/card/repeat_section.h"
#include "app/screens/common/board_repair.h"
#include "app/screens/common/move_card_dialog.h"
#include "app/screens/common/snooze_menu_items.h"
#include "app/services/outside_text.h"
#include "app/services/snooze_label.h"
#include "app/state/board_workspace_notifier.h"
#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/layout/flow_layout.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_field.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <chrono>
#include <utility>

namespace quorvel {

namespace {

// Sizes shared by the rows and the duration dialog. Content starts at icon + iconGap, 18 + 12 = 30
// pixels from the left, which is what lines up the rows below each other.
struct PlanningSectionMetrics {
  int icon = 18;
  int iconGap = 12;
  TextStyle caption = TextStyle::captionSmall;
  int captionGap = 2;
  int rowGap = 10;
  int chipGap = 6;
  int clearIcon = 14;
  int dialogWidth = 280;
};
constexpr PlanningSectionMetrics kPlanning;

// "Hoe lang duurt het?": the minutes as typed.
class PlanningDurationDialog final : public DialogSurface {
public:
  // Closes with the minutes as an int, or with an empty QVariant. The field starts with the card's
  // current minutes and is empty when there are none.
  explicit PlanningDurationDialog(const std::optional<int>& minutes) {
    setObjectName(QStringLiteral("duration-dialog"));
    QVBoxLayout* column =
        titledColumn(QStringLiteral("Hoe lang duurt het?"), QStringLiteral("duration-heading"), 24, 16);
    auto* line = new QWidget(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    field = new TextField(QString(), TextField::Mode::text, line);
    field->setObjectName(QStringLiteral("duration-field"));
    field->setHint(QStringLiteral("Minuten (5 tot 1440)"));
    // A hint to on-screen keyboards that does not filter what is typed; durationAnswer() does the
    // real check.
    field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setText(durationFieldText(minutes));
    // The field gives up width where the window is narrow; the unit keeps its own.
    row->addWidget(field, 1);
    auto* unit = new PlainLabel(QStringLiteral("min"), TextStyle::body, Tone::muted, line);
    row->addWidget(unit);
    // The unit's width is added on top, so the field itself is left with 280 pixels when there is
    // room.
    fitWidth(line, kPlanning.dialogWidth + unit->sizeHint().width());
    column->addWidget(line);
    column->addSpacing(20);
    const Actions actions = addActions(column, QStringLiteral("Annuleren"), QStringLiteral("Opslaan"));
    actions.cancel->setObjectName(QStringLiteral("duration-cancel"));
    actions.confirm->setObjectName(QStringLiteral("duration-save"));
    connect(actions.cancel, &QAbstractButton::clicked, this, [this] { closeDialog(this); });
    connect(actions.confirm, &QAbstractButton::clicked, this, [this] { answer(); });
    // Submitting the field takes the same path as the confirm button.
    connect(field, &TextField::submitted, this, [this] { answer(); });
  }
  // Public so that askDuration() can hand its line edit to showDialog() for the focus.
  TextField* field;

private:
  // Not a number answers nothing, as "Annuleren" does.
  void answer() {
    const std::optional<int> minutes = durationAnswer(field->text());
    // With an empty QVariant askDuration() gets no minutes and sends nothing; "abc" therefore
    // leaves the card's duration as it was.
    closeDialog(this, minutes ? QVariant(*minutes) : QVariant());
  }
};

// One chip per level, the card's selected.
QList<OptionChip*> planningLevelChips(const QString& prefix, QLayout* row, QWidget* parent) {
  QList<OptionChip*> chips;
  // Level 1 lands at index 0, so handlers and render() translate with i + 1. Code elsewhere counts
  // on exactly three chips.
  for (int level = 1; level <= 3; ++level) {
    auto* chip = new OptionChip(priorityLabel(level), false, std::nullopt, parent);
    chip->setObjectName(prefix + QString::number(level));
    row->addWidget(chip);
    chips.append(chip);
  }
  return chips;
}

}  // namespace

PlanningRow::PlanningRow(Icon icon, const QString& title, const QString& caption, QWidget* parent)
    : QWidget(parent), _icon(icon) {
  setAccessibleName(title);
  // Chips wrap on a narrow window; the caption and the icon sit in the layout's margins.
  _content = new FlowLayout(kPlanning.chipGap, kPlanning.chipGap, this);
  // Without a caption the content starts at the top. With one, it starts below the caption's
  // height plus captionGap: a caption 14 pixels high gives 16.
  int top = 0;
  if (!caption.isEmpty()) {
    auto* label = new PlainLabel(caption, kPlanning.caption, Tone::muted, this);
    // Placed by hand, because adding it to the flow layout would make it one of the wrapping
    // items. Its size is taken once, here.
    label->setGeometry(QRect(QPoint(kPlanning.icon + kPlanning.iconGap, 0), label->sizeHint()));
    top = label->height() + kPlanning.captionGap;
  }
  _content->setContentsMargins(kPlanning.icon + kPlanning.iconGap, top, 0, 0);
}

void PlanningRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Level with the content's first line.
  const QLayoutItem* first = _content->count() ? _content->itemAt(0) : nullptr;
  // Follows the first item rather than the row's height, so that the icon stays beside the first
  // line when chips wrap onto more lines. A row without content centres it.
  const int middle = first ? first->geometry().center().y() : height() / 2;
  // Dividing by 2.0 keeps the position fractional. A middle of 20 puts the icon from 11 to 29.
  paintIcon(p, QRectF(0, middle - kPlanning.icon / 2.0, kPlanning.icon, kPlanning.icon), _icon, IconFace::regular,
            AppPalette::of(this).muted);
}

ClearButton::ClearButton(const QString& tooltip, std::function<void()> action, QWidget* parent)
    : Button(Icon::x, tooltip, parent) {
  setTone(Tone::muted);
  // Starts from the standard icon button metrics and changes just the icon size.
  ButtonMetrics metrics = buttonMetrics(ButtonKind::icon);
  metrics.iconSize = kPlanning.clearIcon;
  setMetrics(metrics);
  // The action moves into the connection and lives as long as the button. Whatever it captures
  // must live that long too.
  connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

PlanningSection::PlanningSection(ScreenContext& context, QString boardId, QWidget* origin, QWidget* parent)
    : CardSection(context, std::move(boardId), origin, parent) {
  setObjectName(QStringLiteral("planning-section"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // Both variants exist from the start and the first setCard() picks one. connectControls() has to
  // come last, since it uses the pointers that makeEditable() fills in.
  outer->addWidget(makeReadOnly());
  outer->addWidget(makeEditable());
  connectControls();
}

QWidget* PlanningSection::makeReadOnly() {
  _readOnly = new QWidget(this);
  _readOnly->setObjectName(QStringLiteral("planning-read-only"));
  // Stays empty until renderReadOnly() fills it, and is emptied and filled again on each redraw
  // for a viewer.
  _readOnlyRows = new QVBoxLayout(_readOnly);
  _readOnlyRows->setContentsMargins(0, 0, 0, 0);
  _readOnlyRows->setSpacing(kPlanning.rowGap);
  return _readOnly;
}

QWidget* PlanningSection::makeEditable() {
  _editable = new QWidget(this);
  auto* column = new QVBoxLayout(_editable);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kPlanning.rowGap);
  auto* heading = new PlainLabel(QStringLiteral("Planning"), TextStyle::titleSmall, Tone::muted, _editable);
  heading->setObjectName(QStringLiteral("planning-heading"));
  column->addWidget(heading);
  column->addWidget(makeDuration());
  column->addWidget(makeStart());
  // The last argument is an output: makeLevel() stores the new chips in that list, for
  // connectControls(), render() and tabStops() to use.
  column->addWidget(makeLevel(Icon::flag, QStringLiteral("Prioriteit"), QStringLiteral("Prioriteit"),
                              QStringLiteral("priority"), _priority));
  column->addWidget(makeLevel(Icon::lightning, QStringLiteral("Energie"), QStringLiteral("Energie nodig"),
                              QStringLiteral("energy"), _energy));
  // A section of its own with its own card; setCard() passes each card on to it.
  _repeat = new CardRepeatSection(context(), boardId(), failureOrigin(), _editable);
  column->addWidget(_repeat);
  column->addWidget(makeSnooze());
  column->addWidget(makeMove());
  return _editable;
}

QWidget* PlanningSection::makeDuration() {
  auto* duration = new PlanningRow(Icon::hourglass, QStringLiteral("Duur"), {}, _editable);
  duration->setObjectName(QStringLiteral("planning-duration"));
  // The duration chips depend on the card, so they are missing here and first appear in
  // renderDurationChips(). Until then the row holds just "Anders…".
  _durationRow = duration->content();
  _otherDuration = new OptionChip(QStringLiteral("Anders…"), false, std::nullopt, duration);
  _otherDuration->setObjectName(QStringLiteral("duration-other"));
  _durationRow->addWidget(_otherDuration);
  return duration;
}

QWidget* PlanningSection::makeStart() {
  auto* start = new PlanningRow(Icon::clock, QStringLiteral("Starttijd"), {}, _editable);
  start->setObjectName(QStringLiteral("planning-start"));
  _start = new Button(ButtonKind::text, QString(), start);
  _start->setObjectName(QStringLiteral("start-button"));
  _start->setTone(Tone::ink);
  start->content()->addWidget(_start);
  // The action calls update(), so the edit right is checked on the click and not when the button
  // is made.
  _clearStart = new ClearButton(
      QStringLiteral("Starttijd wissen"), [this] { update(clearStartUpdate(), "clearing the start"); }, start);
  _clearStart->button()->setObjectName(QStringLiteral("start-clear"));
  start->content()->addWidget(_clearStart);
  return start;
}

// The priority's or the energy's row: one chip per level.
QWidget* PlanningSection::makeLevel(Icon icon, const QString& title, const QString& caption, const QString& key,
                                    QList<OptionChip*>& chips) {
  auto* row = new PlanningRow(icon, title, caption, _editable);
  row->setObjectName(QStringLiteral("planning-") + key);
  chips = planningLevelChips(key + u'-', row->content(), row);
  return row;
}

QWidget* PlanningSection::makeSnooze() {
  auto* snooze = new PlanningRow(Icon::bellSlash, QStringLiteral("Uitstellen"), {}, _editable);
  snooze->setObjectName(QStringLiteral("planning-snooze"));
  // One tap each, never selected: the day itself follows from the card (its own date or today).
  for (const Snooze choice : {Snooze::tomorrow, Snooze::weekend, Snooze::nextWeek}) {
    auto* chip = new OptionChip(snoozeLabel(choice), false, std::nullopt, snooze);
    chip->setObjectName(snoozeKey(choice));
    chip->setCommand(true);
    snooze->content()->addWidget(chip);
    _snooze.append(chip);
    // The choice is captured by value because the loop variable is gone by the time of a click. A
    // snooze is a board operation, so it goes to edit() and must check the right here instead of
    // in update().
    connect(chip, &QAbstractButton::clicked, this, [this, choice] {
      if (card() && canEdit()) edit(board().snooze(card()->id(), choice), "snoozing a card");
    });
  }
  return snooze;
}

// A row like the others: its icon in the icon column, the button's text where theirs stand.
QWidget* PlanningSection::makeMove() {
  auto* moveRow = new PlanningRow(Icon::arrowSquareOut, QStringLiteral("Verplaatsen naar…"), {}, _editable);
  moveRow->setObjectName(QStringLiteral("planning-move"));
  _move = new Button(ButtonKind::text, QStringLiteral("Verplaatsen naar…"), moveRow);
  _move->setObjectName(QStringLiteral("move-button"));
  _move->setTone(Tone::ink);
  moveRow->content()->addWidget(_move);
  return moveRow;
}

void PlanningSection::connectControls() {
  // These three open a dialog or picker and are coroutines, so they are detached; each checks the
  // card and the edit right before it opens anything.
  connect(_otherDuration, &QAbstractButton::clicked, this, [this] { detach(askDuration(), "asking a duration"); });
  connect(_start, &QAbstractButton::clicked, this, [this] { detach(pickStart(), "picking a start"); });
  connect(_move, &QAbstractButton::clicked, this, [this] { detach(move(), "moving a card"); });
  // Relies on makeLevel() having put three chips in both lists.
  for (int i = 0; i < 3; ++i) {
    connect(_priority[i], &QAbstractButton::clicked, this, [this, i] {
      if (!card()) return;
      CardDetails details;
      // With priority 2 on the card, tapping index 1 clears it and tapping index 2 sets 3. The
      // card is read at the click, so the outcome follows its current value and not the one at
      // construction.
      details.priority = chipChoice(card()->priority(), i + 1);
      update(std::move(details), "setting the priority");
    });
    connect(_energy[i], &QAbstractButton::clicked, this, [this, i] {
      if (!card()) return;
      CardDetails details;
      details.energy = chipChoice(card()->energy(), i + 1);
      update(std::move(details), "setting the energy");
    });
  }
}

void PlanningSection::setCard(const QuorvelCard& shown, bool editable) {
  // A reference to what the base holds, so it must be read before keep() stores the new card.
  const std::optional<QuorvelCard>& held = card();
  // A field that is missing from this comparison does not cause a redraw when it changes. Add a
  // newly shown field here as well.
  const bool same = held && canEdit() == editable && held->durationMinutes() == shown.durationMinutes() &&
                    held->startAt() == shown.startAt() && held->priority() == shown.priority() &&
                    held->energy() == shown.energy() && held->repeatRule() == shown.repeatRule() &&
                    held->dueDate() == shown.dueDate() && held->listId() == shown.listId();
  // Must come before render() and renderReadOnly(), which take the card from card(). It also runs
  // when nothing shown changed, so that handlers work with the latest card.
  keep(shown, editable);
  // Ahead of the early return, so the repeat part receives every card whatever this section
  // decides for itself.
  _repeat->render(shown, editable);
  if (same) return;
  rendered();
  if (editable) {
    render();
  } else {
    renderReadOnly();
  }
}

QList<QWidget*> PlanningSection::tabStops() const {
  QList<QWidget*> stops;
  // The result is a snapshot: renderDurationChips() may delete these chips, after which the list
  // has to be asked for again.
  for (OptionChip* chip : _durationChips) stops.append(chip);
  // Hidden controls are listed too, such as the clear button of a card without a start.
  stops << _otherDuration << _start << _clearStart->button();
  for (OptionChip* chip : _priority) stops.append(chip);
  for (OptionChip* chip : _energy) stops.append(chip);
  stops << _repeat->tabStops();
  for (OptionChip* chip : _snooze) stops.append(chip);
  stops << _move;
  return stops;
}

void PlanningSection::render() {
  _readOnly->hide();
  _editable->show();
  // Requires a held card; setCard() has just stored one.
  const QuorvelCard& shown = *card();
  renderDurationChips(shown);
  _start->setText(startButtonLabel(shown));
  _clearStart->setVisible(shown.startAt().has_value());
  for (int i = 0; i < 3; ++i) {
    // A card without a level equals none of 1 to 3, so its three chips end up unselected.
    _priority[i]->setSelected(shown.priority() == i + 1);
    _energy[i]->setSelected(shown.energy() == i + 1);
  }
}

void PlanningSection::renderDurationChips(const QuorvelCard& shown) {
  const QList<int> minutes = durationChips(shown.durationMinutes());
  // Chips are reused while their minutes stay the same. Going from 30 to 60 just moves the
  // selection; going from 50 to 55 keeps seven chips but differs at index 3 and rebuilds them.
  bool sameChips = minutes.size() == _durationChips.size();
  for (int i = 0; sameChips && i < minutes.size(); ++i)
    sameChips = _durationChips[i]->property("minutes").toInt() == minutes[i];
  if (!sameChips) {
    // deleteLater() waits for the event loop, so a chip whose click led here is not destroyed
    // while its signal is still being delivered. Hiding takes it off the screen at once.
    for (OptionChip* chip : _durationChips) {
      chip->hide();
      chip->deleteLater();
    }
    // Drops the pointers right away, so that the selection loop below and tabStops() do not reach
    // chips awaiting deletion.
    _durationChips.clear();
    QWidget* row = _otherDuration->parentWidget();
    for (int i = 0; i < minutes.size(); ++i) {
      const int value = minutes[i];
      auto* chip = new OptionChip(formatDuration(value), false, std::nullopt, row);
      chip->setObjectName(QStringLiteral("duration-") + QString::number(value));
      // The property is how later calls read the chip's minutes back, both for the comparison
      // above and for the selection below.
      chip->setProperty("minutes", value);
      _durationRow->addWidget(chip);
      _durationChips.append(chip);
      connect(chip, &QAbstractButton::clicked, this, [this, value] {
        if (!card()) return;
        CardDetails details;
        // Tapping the selected chip clears the duration, so an own value such as 50 then loses its
        // chip at the next redraw with that card.
        details.durationMinutes = chipChoice(card()->durationMinutes(), value);
        update(std::move(details), "setting the duration");
      });
    }
    // "Anders…" stays last.
    _durationRow->removeWidget(_otherDuration);
    // The new chips were appended behind it, so it is taken out and added again; the widget itself
    // survives, with its connection.
    _durationRow->addWidget(_otherDuration);
  }
  for (OptionChip* chip : _durationChips)
    chip->setSelected(chip->property("minutes").toInt() == shown.durationMinutes());
}

void PlanningSection::renderReadOnly() {
  _editable->hide();
  // takeAt() hands the layout item to the caller, who must delete it. The widget in it is a
  // separate object that belongs to _readOnly and is deleted later.
  while (QLayoutItem* item = _readOnlyRows->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  const QList<PlanningRowText> rows = readOnlyPlanningRows(*card());
  // Looked up by the title from readOnlyPlanningRows(); a title that is not in the table gets
  // Icon::info.
  static const QHash<QString, Icon> icons{{QStringLiteral("Duur"), Icon::hourglass},
                                          {QStringLiteral("Starttijd"), Icon::clock},
                                          {QStringLiteral("Prioriteit"), Icon::flag},
                                          {QStringLiteral("Energie"), Icon::lightning},
                                          {QStringLiteral("Herhalen"), Icon::repeat}};
  for (const PlanningRowText& row : rows) {
    auto* line = new PlanningRow(icons.value(row.title, Icon::info), row.title, {}, _readOnly);
    auto* text = new PlainLabel(row.text, TextStyle::body, Tone::muted, line);
    text->setObjectName(QStringLiteral("planning-text-") + row.title.toLower());
    text->setWordWrap(true);
    line->content()->addWidget(text);
    _readOnlyRows->addWidget(line);
  }
  // A card without planning values leaves no empty block with a viewer.
  _readOnly->setVisible(!rows.isEmpty());
}

void PlanningSection::update(CardDetails details, const char* what) {
  // The shared gate for changes made as CardDetails. Because it tests the right when sending, it
  // also covers a right that was withdrawn while a dialog was open.
  if (canEdit()) send(std::move(details), what);
}

QCoro::Task<void> PlanningSection::askDuration() {
  if (!card() || !canEdit()) co_return;
  // The section can be destroyed while the dialog is open; the pointer is then null and nothing of
  // it may be touched.
  QPointer<PlanningSection> self(this);
  auto* dialog = new PlanningDurationDialog(card()->durationMinutes());
  const std::optional<int> minutes =
      co_await showDialog<int>(context().navigator, dialog, {.autofocus = dialog->field->lineEdit()});
  // No minutes means cancelled or not a number, and the card is left alone.
  if (!self || !minutes) co_return;
  CardDetails details;
  // Set directly and not through chipChoice(): saving the current value again must keep it, where
  // tapping its chip would clear it.
  details.durationMinutes = Maybe<int>(*minutes);
  update(std::move(details), "setting the duration");
}

QCoro::Task<void> PlanningSection::pickStart() {
  if (!card() || !canEdit()) co_return;
  QPointer<PlanningSection> self(this);
  // A copy, since setCard() may replace the held card during the waits; the date and time pickers
  // then start from the same card.
  const QuorvelCard shown = *card();
  ScreenContext& ctx = context();
  const PickerBounds bounds = pickerBounds(ctx.now());
  const std::optional<QDate> date =
      co_await ctx.pickers.date(this, startInitialDate(shown, ctx.now()),
                                {.title = QStringLiteral("Startdatum"), .first = bounds.first, .last = bounds.last});
  if (!self || !date) co_return;
  const std::optional<QTime> time =
      co_await ctx.pickers.time(this, startInitialTime(shown), QStringLiteral("Starttijd"));
  // A start needs both answers, so leaving the time picker drops the chosen date as well. The edit
  // right is checked again in update().
  if (!self || !time) co_return;
  update(startUpdate(*date, *time), "setting the start");
}

QCoro::Task<void> PlanningSection::move() {
  if (!card() || !canEdit()) co_return;
  QPointer<PlanningSection> self(this);
  // Copied before the wait, so the card moved is the one the dialog was opened for, even if
  // another is held by then.
  const QString cardId = card()->id();
  ScreenContext& ctx = context();
  const std::optional<MoveChoice> choice = co_await showMoveCardDialog(ctx);
  if (!self || !choice) co_return;
  ProviderContainer& state = ctx.state;
  // Said while the bar exists, also once the sheet has closed; one text for every failure.
  runFromUi(&ctx.messages, ctx.messages, moveTo(cardId, *choice),
            {.failureText = QStringLiteral("Verplaatsen is niet gelukt."),
             .successText = QStringLiteral("Verplaatst naar ") + isolatedName(choice->boardName) +
                            QStringLiteral(" · ") + isolatedName(choice->listName),
             .besideShown = true,
             .repair = repairWhile(state, [&state, id = boardId()] { return repairBoard(state, id); }),
             .what = "moving a card"});
}

// A card moved to another board leaves its sheet.
QCoro::Task<void> PlanningSection::moveTo(QString cardId, MoveChoice choice) {
  // The card id and the choice are parameters by value: this coroutine can outlive move(), and
  // references into its frame would dangle after the first suspension.
  QPointer<PlanningSection> self(this);
  ProviderContainer& state = context().state;
  Navigator& navigator = context().navigator;
  // Fetched before the wait, while the section certainly exists.
  const QString boardId = this->boardId();
  co_await state.notifier(boardWorkspaceProvider(boardId))->moveToList(cardId, choice.listId, choice.boardId);
  // A move within the same board keeps the sheet open. If the awaited move throws, this point is
  // not reached and the sheet stays open too.
  if (!self || choice.boardId == boardId) co_return;
  Route* route = Route::of(this);
  // The route is null when the section does not sit in one, and closing also requires that the
  // navigator has something to pop.
  if (route && navigator.canPop()) route->close();
}

}  // namespace quorvel
