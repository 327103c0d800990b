/*
 * Shows a card's repeat rule as a button and lets the user change or end it. Cards come in through
 * render(); changes go out through update(), which both the clear button and the dialog's answer
 * pass through.
 */
#include "app/screens/card/repeat_section.h"

#include "app/screens/card/planning_rules.h"
#include "app/screens/card/planning_section.h"
#include "app/screens/card/repeat_dialog.h"
#include "app/widgets/controls/button.h"
#include "platform/detach.h"

#include <QVBoxLayout>

#include <utility>

namespace quorvel {

CardRepeatSection::CardRepeatSection(ScreenContext& context, const QString& boardId, QWidget* origin, QWidget* parent)
    : CardSection(context, boardId, origin, parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* repeat = new PlanningRow(Icon::repeat, QStringLiteral("Herhalen"), {}, this);
  repeat->setObjectName(QStringLiteral("planning-repeat"));
  _repeat = new Button(ButtonKind::text, QStringLiteral("Herhalen"), repeat);
  _repeat->setObjectName(QStringLiteral("repeat-button"));
  _repeat->setTone(Tone::ink);
  repeat->content()->addWidget(_repeat);
  _clear = new ClearButton(
      QStringLiteral("Niet meer herhalen"),
      [this] {
        CardDetails details;
        // A none given on purpose, so that the update carries the removal of the rule.
        details.repeat = Maybe<RepeatRule>(std::nullopt);
        update(std::move(details), "ending the repeat");
      },
      repeat);
  _clear->button()->setObjectName(QStringLiteral("repeat-clear"));
  repeat->content()->addWidget(_clear);
  column->addWidget(repeat);
  connect(_repeat, &QAbstractButton::clicked, this, [this] { detach(editRepeat(), "editing the repeat"); });
}

void CardRepeatSection::render(const QuorvelCard& shown, bool editable) {
  // Must be worked out before keep() replaces the card and the edit state it compares with. On the
  // first call there is no card yet, so the row is always new.
  const bool same = card() && canEdit() == editable && card()->repeatRule() == shown.repeatRule();
  keep(shown, editable);
  // A row that cannot be edited keeps its old texts. When editing returns, the edit state differs,
  // so they are refreshed then.
  if (same || !editable) return;
  rendered();
  _repeat->setText(repeatButtonLabel(shown));
  _clear->setVisible(shown.repeatRule().has_value());
}

QList<QWidget*> CardRepeatSection::tabStops() const { return {_repeat, _clear->button()}; }

void CardRepeatSection::update(CardDetails details, const char* what) {
  // Asked again at sending, as the right to edit may have gone while the dialog was open.
  if (canEdit()) send(std::move(details), what);
}

QCoro::Task<void> CardRepeatSection::editRepeat() {
  if (!card() || !canEdit()) co_return;
  // The section may be destroyed while the dialog waits for its answer.
  QPointer<CardRepeatSection> self(this);
  const std::optional<RepeatAnswer> answer = co_await showRepeatDialog(context(), card()->repeatRule());
  // The pointer is tested first, because card() reads the section's own state.
  if (!self || !answer || !card()) co_return;
  update(repeatUpdate(*card(), answer->rule, context().now()), "setting the repeat");
}

}  // namespace quorvel
