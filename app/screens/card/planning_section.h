#pragma once

#include "app/screens/card/card_section.h"
#include "app/theme/icons.h"
#include "app/widgets/controls/button.h"
#include "platform/export.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLayout;
class QVBoxLayout;

namespace quorvel {

class Button;
class CardRepeatSection;
class OptionChip;
class PlainLabel;
struct MoveChoice;

// A row of the planning block: an 18-pixel muted icon whose accessible name is the title (the
// title itself is never shown), the content filling the rest and, when given, a small caption
// above the content.
class QUORVEL_EXPORT PlanningRow final : public QWidget {
  Q_OBJECT
public:
  PlanningRow(Icon icon, const QString& title, const QString& caption = {}, QWidget* parent = nullptr);
  // The content's row, right of the icon.
  QLayout* content() const { return _content; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  Icon _icon;
  QLayout* _content;
};

// A compact button with a small muted clear icon and a tooltip.
class QUORVEL_EXPORT ClearButton final : public Button {
  Q_OBJECT
public:
  ClearButton(const QString& tooltip, std::function<void()> action, QWidget* parent = nullptr);
  Button* button() { return this; }
};

// The "Planning" block of the card sheet: duration, start, priority, energy, repeat rule, snooze
// and the move to another list or board. A viewer gets only the filled-in fields as plain rows.
class QUORVEL_EXPORT PlanningSection final : public CardSection {
  Q_OBJECT
public:
  // `origin`: where failures are told once the sheet has closed.
  PlanningSection(ScreenContext& context, QString boardId, QWidget* origin = nullptr, QWidget* parent = nullptr);

  // Rebuilds only when something it shows changed.
  void setCard(const QuorvelCard& card, bool canEdit);
  // Its controls in reading order, for the sheet's Tab order.
  QList<QWidget*> tabStops() const;

private:
  QWidget* makeReadOnly();
  QWidget* makeEditable();
  QWidget* makeDuration();
  QWidget* makeStart();
  QWidget* makeLevel(Icon icon, const QString& title, const QString& caption, const QString& key,
                     QList<OptionChip*>& chips);
  QWidget* makeSnooze();
  QWidget* makeMove();
  void connectControls();
  void render();
  void renderDurationChips(const QuorvelCard& card);
  void renderReadOnly();
  void update(CardDetails details, const char* what);
  QCoro::Task<void> askDuration();
  QCoro::Task<void> pickStart();
  QCoro::Task<void> move();
  QCoro::Task<void> moveTo(QString cardId, MoveChoice choice);

  QWidget* _editable;
  QWidget* _readOnly;
  QVBoxLayout* _readOnlyRows;
  QLayout* _durationRow;
  QList<OptionChip*> _durationChips;
  OptionChip* _otherDuration;
  Button* _start;
  ClearButton* _clearStart;
  QList<OptionChip*> _priority;
  QList<OptionChip*> _energy;
  CardRepeatSection* _repeat;
  QList<OptionChip*> _snooze;  // "Morgen", "Dit weekend", "Volgende week"
  Button* _move;
};

}  // namespace quorvel
