#pragma once

#include "app/models/checklist_item.h"
#include "app/screens/card/card_section.h"
#include "app/screens/card/checklist_row.h"
#include "app/widgets/layout/keyed_children.h"
#include "platform/async_value.h"

#include <QList>
#include <QStringList>

namespace quorvel {

class Button;
class CardSheetProgress;
class ChecklistNotifier;
class PlainLabel;
class TextField;

struct CardSheetChecklistEntry {
  ChecklistItem item;
  bool canEdit = false;
};

// The checklist's body: a loading bar, the failure, or the rows and, for an editor, a new item.
class CardChecklistSection final : public CardSection {
public:
  CardChecklistSection(ScreenContext& context, const QString& boardId, QString cardId, QWidget* origin,
                       QWidget* parent);

  void render(const AsyncValue<QList<ChecklistItem>>& value, bool canEdit);
  // The texts of the items as they stand, in order; none before the checklist has loaded.
  QStringList texts() const;
  bool hasItems() const { return _items && !_items->isEmpty(); }
  void showAllRows() { _allRows = true; }
  QList<QWidget*> tabStops() const;

  TextField* newItem;

private:
  QWidget* makeNewRow();
  void keepFocusIn(const QList<CardSheetChecklistEntry>& entries);
  CardSheetChecklistRow* makeRow(const CardSheetChecklistEntry& entry);
  void addItem();
  ChecklistNotifier& notifier();
  // A refused change loads the checklist again as the server holds it.
  void editItems(QCoro::Task<void> task, const char* what);

  QString _cardId;
  bool _editable = false;
  bool _allRows = false;
  std::optional<QList<ChecklistItem>> _items;
  CardSheetProgress* _progress;
  PlainLabel* _failure;
  QWidget* _newRow;
  Button* _add;
  KeyedChildren<CardSheetChecklistEntry, CardSheetChecklistRow> _rows;
};

}  // namespace quorvel
