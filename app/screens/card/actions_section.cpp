/*
 * Shows a focus row and three text buttons for a card, and turns their clicks into changes on the
 * board, a template or a focus session. render stores the card and the edit right first, since
 * renderFocus and the click handlers read them back through card() and canEdit(). renderFocus can
 * also be called on its own, when the session or the time spent changes. Archiving and starting a
 * focus session also close the route the section is in.
 */
#include "app/screens/card/actions_section.h"

#include "app/screens/card/checklist_section.h"
#include "app/screens/card/template_dialog.h"
#include "app/services/focus_timer.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/focus_session_provider.h"
#include "app/state/spent_seconds_provider.h"
#include "app/widgets/controls/busy_after_wait.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/text/plain_label.h"
#include "platform/async_value.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

namespace quorvel {

// "Start focus" or "Verder met focus", and the time spent so far.
class CardSheetFocusRow final : public QWidget {
public:
  explicit CardSheetFocusRow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("focus-row"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    button = new Button(ButtonKind::filled, QStringLiteral("Start focus"), this);
    button->setObjectName(QStringLiteral("start-focus"));
    button->setGlyph(Icon::timer);
    row->addWidget(button);
    _spent = new PlainLabel(QString(), TextStyle::small, Tone::muted, this);
    _spent->setObjectName(QStringLiteral("spent-text"));
    row->addWidget(_spent);
    row->addStretch(1);
  }

  struct Shown {
    bool hasTimer = false;
    int seconds = 0;
    std::optional<int> minutes;
    friend bool operator==(const Shown&, const Shown&) = default;
  };

  void render(const Shown& shown) {
    // _shown is empty at first, so the first call draws even when it gets the default values;
    // after that an equal state changes nothing and isn't counted in renders.
    if (_shown == shown) return;
    _shown = shown;
    ++renders;
    button->setText(shown.hasTimer ? QStringLiteral("Verder met focus") : QStringLiteral("Start focus"));
    // Without time spent the label is hidden, so a planned duration alone doesn't show.
    _spent->setVisible(shown.seconds > 0);
    QString text = QStringLiteral("Besteed: ") + formatSpent(shown.seconds);
    if (shown.minutes) text += QStringLiteral(" van ") + QString::number(*shown.minutes) + QStringLiteral(" min");
    _spent->setText(text);
  }

  Button* button;
  int renders = 0;

private:
  std::optional<Shown> _shown;
  PlainLabel* _spent;
};

CardActionsSection::CardActionsSection(ScreenContext& context, const QString& boardId, QString cardId, QWidget* origin,
                                       const CardChecklistSection* checklist, QWidget* parent)
    : CardSection(context, boardId, origin, parent), _cardId(std::move(cardId)), _checklist(checklist) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // The focus row stands apart from the buttons, as the sheet's parts do.
  column->setSpacing(kCardSheet.sectionGap);
  // Both calls fill the member pointers that the connections below use, so they come first.
  column->addWidget(makeFocusRow());
  column->addLayout(makeButtons());

  connect(_saveTemplate, &QAbstractButton::clicked, this, [this] {
    // Asks only for a card, not for the right to edit. The checklist texts are read at the click,
    // so the template gets the items of that moment.
    if (card())
      detach(saveCardAsTemplate(this->context(), *card(), _checklist->texts(), _saveTemplate), "saving a template");
  });
  connect(_archive, &QAbstractButton::clicked, this, [this] { archiveCard(); });
  connect(_complete, &QAbstractButton::clicked, this, [this] { toggleCompleted(); });
  connect(_focus->button, &QAbstractButton::clicked, this, [this] { startFocus(); });
}

QWidget* CardActionsSection::makeFocusRow() {
  _focus = new CardSheetFocusRow(this);
  return _focus;
}

QLayout* CardActionsSection::makeButtons() {
  auto* actions = new QVBoxLayout;
  actions->setSpacing(0);
  // Every other place that shows the card completes it; here as the sheet's own actions do.
  _complete = new Button(ButtonKind::text, QStringLiteral("Afvinken"), this);
  _complete->setObjectName(QStringLiteral("complete-card"));
  _complete->setGlyph(Icon::checkCircle);
  _complete->setTone(Tone::ink);
  actions->addWidget(_complete, 0, Qt::AlignLeft);
  _saveTemplate = new Button(ButtonKind::text, QStringLiteral("Bewaren als sjabloon"), this);
  _saveTemplate->setObjectName(QStringLiteral("save-template"));
  _saveTemplate->setGlyph(Icon::copy);
  _saveTemplate->setTone(Tone::ink);
  actions->addWidget(_saveTemplate, 0, Qt::AlignLeft);
  _archive = new Button(ButtonKind::text, QStringLiteral("Kaart archiveren"), this);
  _archive->setObjectName(QStringLiteral("archive-card"));
  _archive->setGlyph(Icon::archive);
  _archive->setTone(Tone::danger);
  actions->addWidget(_archive, 0, Qt::AlignLeft);
  return actions;
}

void CardActionsSection::render(const QuorvelCard& shown, bool editable) {
  // Compares with the state of the previous render, so it stands before keep replaces that;
  // without a card yet, the visibility is set in either case.
  if (!card() || canEdit() != editable) {
    _archive->setVisible(editable);
    _complete->setVisible(editable);
  }
  keep(shown, editable);
  _complete->setText(shown.completed() ? QStringLiteral("Heropenen") : QStringLiteral("Afvinken"));
  renderFocus();
}

void CardActionsSection::renderFocus() {
  // May run before the first card arrives; the row then stays hidden, as it does without the right
  // to edit or for a completed card.
  const bool shown = card() && canEdit() && !card()->completed();
  _focus->setVisible(shown);
  if (!shown) return;
  ProviderContainer& state = context().state;
  const std::optional<FocusSession> session = state.read(focusSessionProvider);
  const AsyncValue<int> spent = state.read(spentSecondsProvider(_cardId));
  // A session on another card doesn't count as this one's timer, and a time spent that is still
  // loading or failed counts as 0, which hides the label.
  _focus->render({.hasTimer = session && session->cardId() == _cardId,
                  .seconds = spent.isData() ? spent.currentValueOrNone().value_or(0) : 0,
                  .minutes = card()->durationMinutes()});
}

int CardActionsSection::focusRenders() const { return _focus->renders; }

QList<QWidget*> CardActionsSection::tabStops() const { return {_focus->button, _complete, _saveTemplate, _archive}; }

void CardActionsSection::archiveCard() {
  if (!card() || !canEdit()) return;
  // The edit is started before the route closes, and its result isn't waited for.
  edit(busyWhileWaiting(context().timers, _archive, board().archiveCard(_cardId)), "archiving a card");
  if (Route* route = Route::of(this)) route->close();
}

void CardActionsSection::toggleCompleted() {
  if (!card() || !canEdit()) return;
  edit(busyWhileWaiting(context().timers, _complete, board().toggleCompleted(_cardId)), "completing a card");
}

void CardActionsSection::startFocus() {
  if (!card() || !canEdit()) return;
  // The sheet may be gone once its route closed.
  const ScreenContext context = this->context();
  const QString boardId = this->boardId();
  const QString cardId = _cardId;
  if (Route* route = Route::of(this)) route->close();
  // The lambda takes its values as parameters, not captures: parameters are moved into the
  // coroutine's frame and last until it ends, while captures would go with the lambda object after
  // this statement.
  detach(
      [](ScreenContext ctx, QString board, QString card) -> QCoro::Task<void> {
        co_await openFocus(ctx, std::move(board), std::move(card));
      }(context, boardId, cardId),
      "opening the focus screen");
}

}  // namespace quorvel
