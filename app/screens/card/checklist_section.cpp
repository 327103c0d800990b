/*
 * Shows a card's checklist from an asynchronous value and turns the user's ticks, deletions and
 * additions into edits. render() picks the loading bar, the failure text or the rows, moves the
 * focus off a row about to go and then syncs the row widgets by item id. The row callbacks and
 * addItem() pass their notifier tasks to editItems() and leave the item list alone: new content
 * arrives with the next render(), which also sets the _editable flag they check.
 */
#include "app/screens/card/checklist_section.h"

#include "app/screens/card/card_edits.h"
#include "app/state/checklist_notifier.h"
#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/widgets/controls/busy_after_wait.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/motion/tween.h"
#include "app/widgets/text/failure_text.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_field.h"
#include "app/widgets/text/typed_text.h"
#include "platform/provider_container.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quorvel {

// A thin accent bar while the checklist loads: a third of its width slides across it again and
// again; it stands still at the start under reduced motion.
class CardSheetProgress final : public QWidget {
public:
  explicit CardSheetProgress(QWidget* parent) : QWidget(parent), _phase(new Tween(this)) {
    setFixedHeight(kCardSheet.progressHeight);
    setAccessibleName(QStringLiteral("Laden"));
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.fillRect(rect(), withOpacity(palette.accent, 0.2));
    const double part = width() / 3.0;
    double left = 0;
    // The part starts just off the left edge and ends just past the right one, so its jump back is
    // not seen. At a width of 300 the part is 100: an eased value of 0 gives -100, 0.5 gives 100
    // and 1 gives 300.
    if (_phase->isRunning()) left = motion::ease(motion::easeInOut(), _phase->value()) * (width() + part) - part;
    p.fillRect(QRectF(left, 0, part, height()), palette.accent);
  }
  void showEvent(QShowEvent*) override {
    if (!_phase->isRunning()) _phase->repeat(kCardSheet.progressCycle);
  }
  // A hidden bar costs nothing.
  void hideEvent(QHideEvent*) override { _phase->stop(); }

private:
  Tween* _phase;
};

CardChecklistSection::CardChecklistSection(ScreenContext& context, const QString& boardId, QString cardId,
                                           QWidget* origin, QWidget* parent)
    : CardSection(context, boardId, origin, parent),
      _cardId(std::move(cardId)),
      _rows({.key = [](const CardSheetChecklistEntry& e) { return e.item.id(); },
             .make = [this](const CardSheetChecklistEntry& e) { return makeRow(e); },
             .update = [](CardSheetChecklistRow* row,
                          const CardSheetChecklistEntry& e) { row->present(e.item, e.canEdit); },
             .same =
                 [](const CardSheetChecklistEntry& a, const CardSheetChecklistEntry& b) {
                   return a.canEdit == b.canEdit && a.item.text() == b.item.text() && a.item.done() == b.item.done();
                 }}) {
  setObjectName(QStringLiteral("checklist"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kCardSheet.rowGap);
  _progress = new CardSheetProgress(this);
  _progress->setObjectName(QStringLiteral("checklist-loading"));
  column->addWidget(_progress);
  _failure = new PlainLabel(QString(), TextStyle::body, Tone::muted, this);
  _failure->setObjectName(QStringLiteral("checklist-error"));
  _failure->setWordWrap(true);
  column->addWidget(_failure);
  // Index 2 follows the bar and the failure label, so another widget above the rows would shift
  // it. The new item row is added afterwards and ends up below.
  _rows.setLayout(column, 2);
  column->addWidget(makeNewRow());

  connect(newItem, &TextField::submitted, this, [this] { addItem(); });
  connect(_add, &QAbstractButton::clicked, this, [this] { addItem(); });
}

// Sets newItem and _add as well as _newRow, so it has to run before the constructor connects their
// signals.
QWidget* CardChecklistSection::makeNewRow() {
  _newRow = new QWidget(this);
  auto* row = new QHBoxLayout(_newRow);
  row->setContentsMargins(0, 0, 0, 0);
  newItem = new TextField(QString(), TextField::Mode::text, _newRow);
  newItem->setObjectName(QStringLiteral("checklist-new"));
  newItem->setHint(QStringLiteral("Nieuw item..."));
  row->addWidget(newItem, 1);
  _add = new Button(Icon::plus, QStringLiteral("Toevoegen"), _newRow);
  _add->setObjectName(QStringLiteral("checklist-add"));
  _add->setTone(Tone::accent);
  row->addWidget(_add);
  return _newRow;
}

void CardChecklistSection::render(const AsyncValue<QList<ChecklistItem>>& value, bool canEdit) {
  rendered();
  _editable = canEdit;
  const std::optional<QList<ChecklistItem>>& items = value.currentValueOrNone();
  _items = items;
  // Items win over an error: a value that carries both keeps its rows and shows neither the bar
  // nor the message.
  _progress->setVisible(!items && !value.isError());
  _failure->setVisible(!items && value.isError());
  if (!items && value.isError())
    _failure->setText(loadFailureText(QStringLiteral("Kon de checklist niet laden."), value.failure()));
  QList<CardSheetChecklistEntry> entries;
  // The cap applies to the row widgets only: _items already holds the full list for texts() and
  // hasItems(). showAllRows() just sets the flag, so the remaining rows need another render().
  for (const ChecklistItem& item : items.value_or(QList<ChecklistItem>())) {
    // Rows this far down lie below the sheet's first frame: they follow in the next one.
    if (!_allRows && entries.size() == kCardSheet.firstFrameRows) break;
    entries.append({item, canEdit});
  }
  // Has to come before sync(): the focus can only be passed on while the row that is going still
  // exists and has it.
  keepFocusIn(entries);
  _rows.sync(entries);
  _newRow->setVisible(canEdit);
}

QStringList CardChecklistSection::texts() const {
  QStringList texts;
  for (const ChecklistItem& item : _items.value_or(QList<ChecklistItem>())) texts.append(item.text());
  return texts;
}

QList<QWidget*> CardChecklistSection::tabStops() const {
  QList<QWidget*> stops;
  for (CardSheetChecklistRow* row : _rows.children()) stops << row;
  stops << newItem->lineEdit() << _add;
  return stops;
}

// A row that goes while it has the focus hands it to the next row that stays, else the one before,
// else the new item field: the focus stays in the checklist, where the user works.
void CardChecklistSection::keepFocusIn(const QList<CardSheetChecklistEntry>& entries) {
  const QList<CardSheetChecklistRow*>& rows = _rows.children();
  // A row is recognised by its object name, which must keep this prefix followed by the item id;
  // otherwise a row that stays would count as going.
  const auto stays = [&entries](const CardSheetChecklistRow* row) {
    return std::any_of(entries.begin(), entries.end(), [row](const CardSheetChecklistEntry& e) {
      return row->objectName() == QStringLiteral("checklist-item-") + e.item.id();
    });
  };
  const auto focused = std::find_if(rows.begin(), rows.end(), [](const QWidget* row) { return row->hasFocus(); });
  if (focused == rows.end() || stays(*focused)) return;
  const CardSheetChecklistRow::Part part = (*focused)->focusPart();
  // With rows A, B, C and D, the focus on B, and B and C going, C is skipped and D takes the focus
  // on the same control. If D goes too, the loop below finds A.
  for (auto it = std::next(focused); it != rows.end(); ++it) {
    if (stays(*it)) return (*it)->takeFocus(part);
  }
  for (auto it = focused; it != rows.begin();) {
    if (stays(*--it)) return (*it)->takeFocus(part);
  }
  if (_editable) newItem->lineEdit()->setFocus(Qt::OtherFocusReason);
}

CardSheetChecklistRow* CardChecklistSection::makeRow(const CardSheetChecklistEntry& entry) {
  auto* row = new CardSheetChecklistRow(entry.item, this);
  row->present(entry.item, entry.canEdit);
  const QString id = entry.item.id();
  QPointer<CardChecklistSection> self(this);
  // These are plain functions, not Qt connections, so nothing disconnects them when the section
  // goes; the QPointer covers that. _editable is read at the click and so reflects the latest
  // render().
  row->toggled = [self, id] {
    if (self && self->_editable)
      self->editItems(self->notifier().toggleDone(self->boardId(), id), "ticking a checklist item");
  };
  row->removed = [self, id] {
    if (self && self->_editable)
      self->editItems(self->notifier().deleteItem(self->boardId(), id), "deleting a checklist item");
  };
  return row;
}

void CardChecklistSection::addItem() {
  if (!_editable) return;
  const QString typed = newItem->text();
  const QString text = typed.trimmed();
  if (text.isEmpty()) return;
  // Emptied at once, so the next item can be typed while this one is being sent. The callback
  // below puts back the text as typed, not trimmed: "  melk " is sent as "melk" but returns with
  // its spaces.
  newItem->setText(QString());
  QPointer<CardChecklistSection> self(this);
  editItems(withOutcome(busyWhileWaiting(context().timers, _add, notifier().addItem(boardId(), text)),
                        [self, typed] {
                          if (self) putBackTyped(self->newItem, typed);
                        }),
            "adding a checklist item");
}

ChecklistNotifier& CardChecklistSection::notifier() {
  return *context().state.notifier(checklistItemsProvider(_cardId));
}

void CardChecklistSection::editItems(QCoro::Task<void> task, const char* what) {
  runChecklistEdit(context(), failureOrigin(), boardId(), _cardId, std::move(task), what);
}

}  // namespace quorvel
