#pragma once

#include "app/screens/card/card_section.h"

namespace quorvel {

class Button;
class ClearButton;

// The planning block's repeat row: the rule in words, which opens the repeat dialog, and "Niet
// meer herhalen".
class CardRepeatSection final : public CardSection {
public:
  CardRepeatSection(ScreenContext& context, const QString& boardId, QWidget* origin, QWidget* parent);

  void render(const QuorvelCard& card, bool canEdit);
  QList<QWidget*> tabStops() const;

private:
  void update(CardDetails details, const char* what);
  QCoro::Task<void> editRepeat();

  Button* _repeat;
  ClearButton* _clear;
};

}  // namespace quorvel
