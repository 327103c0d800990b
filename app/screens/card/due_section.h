#pragma once

#include "app/screens/card/card_section.h"

#include <QList>

namespace quorvel {

class Button;
class OptionChip;
class PlainLabel;

// The due date with its time of day, and the reminder before it.
class CardDueSection final : public CardSection {
public:
  CardDueSection(ScreenContext& context, const QString& boardId, QWidget* origin, QWidget* parent);

  void render(const QuorvelCard& card, bool canEdit);
  QList<QWidget*> tabStops() const;

private:
  QWidget* makeDateRow();
  QWidget* makeReminderRow();
  void renderReminder(const QuorvelCard& card, bool canEdit);
  QCoro::Task<void> pickDue();

  Button* _button;
  PlainLabel* _text;
  Button* _clear;
  QWidget* _remindRow;
  QWidget* _pillRow;
  QList<OptionChip*> _pills;
  PlainLabel* _remindText;
};

}  // namespace quorvel
