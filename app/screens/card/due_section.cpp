/*
 * Builds the due date row and the reminder row of a card and sends what the user changes in them.
 * The widgets are created once in the constructor; render() then sets texts, selection and
 * visibility from the card it is given. Click handlers read the card and the edit right held by
 * the base class and pass an update to send(), without changing a widget themselves. Picking a due
 * date first awaits two pickers, so that path checks its state again after each wait.
 */
#include "app/screens/card/due_section.h"

#include "app/screens/card/card_rules.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/layout/flow_layout.h"
#include "app/widgets/text/plain_label.h"
#include "platform/detach.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvel {

CardDueSection::CardDueSection(ScreenContext& context, const QString& boardId, QWidget* origin, QWidget* parent)
    : CardSection(context, boardId, origin, parent) {
  setObjectName(QStringLiteral("due-row"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kCardSheet.rowGap);
  column->addWidget(makeDateRow());
  column->addWidget(makeReminderRow());

  // pickDue() is a coroutine and a click handler cannot await it, so it is detached; it tests the
  // edit right itself.
  connect(_button, &QAbstractButton::clicked, this, [this] { detach(pickDue(), "picking a due date"); });
  connect(_clear, &QAbstractButton::clicked, this, [this] {
    if (canEdit()) send(clearDueDateUpdate(), "clearing the due date");
  });
}

QWidget* CardDueSection::makeDateRow() {
  auto* dateRow = new QWidget(this);
  auto* date = new QHBoxLayout(dateRow);
  date->setContentsMargins(0, 0, 0, 0);
  date->addWidget(new CardSheetRowIcon(Icon::calendarBlank, dateRow));
  _button = new Button(ButtonKind::text, QString(), dateRow);
  _button->setObjectName(QStringLiteral("due-button"));
  _button->setTone(Tone::ink);
  date->addWidget(_button);
  // Shares the row with _button: render() shows the button to an editor and this label to a
  // viewer.
  _text = new PlainLabel(QString(), TextStyle::body, Tone::ink, dateRow);
  _text->setObjectName(QStringLiteral("due-text"));
  date->addWidget(_text);
  _clear = new Button(Icon::x, QStringLiteral("Deadline wissen"), dateRow);
  _clear->setObjectName(QStringLiteral("due-clear"));
  _clear->setTone(Tone::muted);
  date->addWidget(_clear);
  date->addStretch(1);
  return dateRow;
}

QWidget* CardDueSection::makeReminderRow() {
  _remindRow = new QWidget(this);
  auto* remind = new QHBoxLayout(_remindRow);
  remind->setContentsMargins(0, 0, 0, 0);
  remind->addWidget(new CardSheetRowIcon(Icon::bell, _remindRow), 0, Qt::AlignTop);
  _pillRow = new QWidget(_remindRow);
  auto* flow = new FlowLayout(kCardSheet.chipGapX, kCardSheet.chipGapY, _pillRow);
  flow->setContentsMargins(0, 0, 0, 0);
  const QList<ReminderChoice>& choices = reminderChoices();
  // The index ties three things together: the object name, the choice looked up on a click and the
  // pill that renderReminder() selects. The pills must keep the order of reminderChoices().
  for (int i = 0; i < choices.size(); ++i) {
    auto* pill = new OptionChip(choices[i].label, false, std::nullopt, _pillRow);
    pill->setObjectName(QStringLiteral("reminder-") + QString::number(i));
    flow->addWidget(pill);
    _pills.append(pill);
    connect(pill, &OptionChip::clicked, this, [this, i] {
      if (canEdit()) send(reminderUpdate(reminderChoices()[i]), "setting the reminder");
    });
  }
  remind->addWidget(_pillRow, 1);
  _remindText = new PlainLabel(QString(), TextStyle::body, Tone::muted, _remindRow);
  _remindText->setObjectName(QStringLiteral("reminder-text"));
  remind->addWidget(_remindText, 1);
  return _remindRow;
}

void CardDueSection::render(const QuorvelCard& shown, bool editable) {
  // Worked out before keep(), while card() and canEdit() still describe the previous call.
  const bool same = card() && canEdit() == editable && card()->dueDate() == shown.dueDate() &&
                    card()->remindMinutesBefore() == shown.remindMinutesBefore();
  // Kept even when nothing visible changed, because the handlers and pickDue() work from the held
  // card.
  keep(shown, editable);
  if (same) return;
  rendered();
  const std::optional<QDateTime>& due = shown.dueDate();
  const QString text = due ? dueDateText(*due) : QString();
  _button->setVisible(editable);
  _button->setText(due ? text : QStringLiteral("Deadline instellen"));
  _text->setVisible(!editable);
  _text->setText(text);
  _clear->setVisible(editable && due);
  // A viewer sees nothing of a due date that is not there.
  setVisible(editable || due);
  renderReminder(shown, editable);
}

void CardDueSection::renderReminder(const QuorvelCard& shown, bool editable) {
  const std::optional<QString> viewerLabel = viewerReminderLabel(shown);
  // A reminder counts back from the due date, so without one the row is hidden for everybody; a
  // viewer also needs a label to read.
  _remindRow->setVisible(shown.dueDate() && (editable || viewerLabel));
  const int selected = selectedReminder(shown);
  // An index outside the list leaves every pill unselected.
  for (int i = 0; i < _pills.size(); ++i) _pills[i]->setSelected(i == selected);
  _pillRow->setVisible(editable);
  _remindText->setVisible(!editable);
  _remindText->setText(viewerLabel.value_or(QString()));
}

QList<QWidget*> CardDueSection::tabStops() const {
  QList<QWidget*> stops{_button, _clear};
  for (OptionChip* pill : _pills) stops.append(pill);
  return stops;
}

QCoro::Task<void> CardDueSection::pickDue() {
  if (!canEdit() || !card()) co_return;
  // Becomes null if the section is destroyed while a picker is open.
  QPointer<CardDueSection> self(this);
  // A copy, since render() may replace the held card during the waits; the pickers and the update
  // then start from one and the same card.
  const QuorvelCard shown = *card();
  ScreenContext& ctx = context();
  const PickerBounds bounds = pickerBounds(ctx.now());
  const std::optional<QDate> date =
      co_await ctx.pickers.date(this, dueInitialDate(shown, ctx.now()),
                                {.title = QStringLiteral("Deadline"), .first = bounds.first, .last = bounds.last});
  if (!self || !date) co_return;
  const std::optional<QTime> time =
      co_await ctx.pickers.time(this, dueInitialTime(shown), QStringLiteral("Tijd van de deadline"));
  // A missing time does not stop the update: it goes to dueDateUpdate() as an empty optional. The
  // edit right is asked again because it may have changed meanwhile.
  if (!self || !canEdit()) co_return;
  send(dueDateUpdate(shown, *date, time), "setting the due date");
}

}  // namespace quorvel
