#pragma once

#include "app/models/checklist_item.h"
#include "platform/provider_container.h"
#include "platform/shared_result.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace quorvel {

// The checklist of one card, in the server's order with later additions at the end. It keeps the
// card's two counters on the open board in step: `boardId` names the board that holds the card.
class ChecklistNotifier : public AsyncNotifier<QList<ChecklistItem>> {
public:
  explicit ChecklistNotifier(QString cardId) : _cardId(std::move(cardId)) {}

  QCoro::Task<QList<ChecklistItem>> build() override;

  // Waits for the server, then appends the item to the list as it is by then.
  QCoro::Task<void> addItem(QString boardId, QString text);
  // Optimistic; a refused change stays until a background refresh brings the server's list. One
  // item's changes go out one after the other, each once the one before has its answer; one whose
  // answer was lost is checked against the server's list before its outcome is told.
  QCoro::Task<void> deleteItem(QString boardId, QString itemId);
  // Raises NoElementError for an item that is not in the list.
  QCoro::Task<void> toggleDone(QString boardId, QString itemId);
  // Background reload: skipped while writes are in flight, dropped when a write or a local
  // change overlapped the fetch, and applied only when the list differs.
  QCoro::Task<void> silentRefresh(QString boardId);

  // Id, text, done flag and position of every item.
  static QString signature(const QList<ChecklistItem>& items);

private:
  void _syncCounts(const QString& boardId);
  // `send` for `itemId` once the item's earlier change has its answer; a lost answer counts as
  // done when `holds` finds the change in the server's list.
  QCoro::Task<void> _change(QString itemId, std::function<QCoro::Task<void>()> send,
                            std::function<bool(const QList<ChecklistItem>&)> holds);

  QString _cardId;
  QHash<QString, std::shared_ptr<SharedResult<void>>> _turns;
  std::int64_t _localEdits = 0;
  bool _applyingRemote = false;
};

// One holder per card id, kept until discarded.
extern const NotifierProviderFamily<ChecklistNotifier, QString> checklistItemsProvider;

}  // namespace quorvel
