#pragma once

#include "app/screens/card/card_section.h"

namespace quorvel {

class Button;
class CardChecklistSection;
class CardSheetFocusRow;

// The sheet's own actions: a focus session on the card with the time spent on it, completing or
// reopening it, saving it as a template and archiving it.
class CardActionsSection final : public CardSection {
public:
  // `checklist`: whose items a template takes along.
  CardActionsSection(ScreenContext& context, const QString& boardId, QString cardId, QWidget* origin,
                     const CardChecklistSection* checklist, QWidget* parent);

  void render(const QuorvelCard& card, bool canEdit);
  // The focus row follows the running session and the time spent, apart from the card.
  void renderFocus();
  int focusRenders() const;
  QList<QWidget*> tabStops() const;

private:
  QWidget* makeFocusRow();
  QLayout* makeButtons();
  void archiveCard();
  void toggleCompleted();
  void startFocus();

  QString _cardId;
  const CardChecklistSection* _checklist;
  CardSheetFocusRow* _focus;
  Button* _complete;
  Button* _saveTemplate;
  Button* _archive;
};

}  // namespace quorvel
