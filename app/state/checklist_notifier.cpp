/*
 * Holds one card's checklist, applies edits to it and reconciles it with the server. Deleting and
 * toggling change the list first and then send through a queue per item, while adding waits for
 * the server's answer before the list changes. A background refresh replaces the list only when no
 * local change or pending write overlapped its fetch, which it learns partly from an edit counter
 * fed by the listener set up in build. Once a change has gone through, the card's counters on the
 * board are recomputed from the whole list.
 */
#include "app/state/checklist_notifier.h"

#include "app/data/api_client_provider.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/checked_write.h"
#include "app/state/lost_creates.h"
#include "app/state/no_element_error.h"
#include "app/state/repository_provider.h"

#include <QStringList>

#include <algorithm>

namespace quorvel {

const NotifierProviderFamily<ChecklistNotifier, QString> checklistItemsProvider;

QString ChecklistNotifier::signature(const QList<ChecklistItem>& items) {
  QStringList entries;
  for (const ChecklistItem& item : items) {
    // An open item with id a, text Milk and position 1 gives "a|Milk|0|1". Seventeen significant
    // digits tell any two different doubles apart, so a slight move still changes the signature.
    entries << QStringList{item.id(), item.text(), item.done() ? QStringLiteral("1") : QStringLiteral("0"),
                           QString::number(item.position(), 'g', 17)}
                   .join(QLatin1Char('|'));
  }
  return entries.join(QLatin1Char(';'));
}

QCoro::Task<QList<ChecklistItem>> ChecklistNotifier::build() {
  const auto self = keepAlive();
  // Counts each state change that is not a refresh's own, so silentRefresh can tell whether the
  // list moved while it waited.
  listenSelf([this](const AsyncValue<QList<ChecklistItem>>*, const AsyncValue<QList<ChecklistItem>>&) {
    if (!_applyingRemote) ++_localEdits;
  });
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  QList<ChecklistItem> items = co_await repository->fetchChecklistItems(_cardId);
  co_return items;
}

QCoro::Task<void> ChecklistNotifier::addItem(QString boardId, QString text) {
  const auto self = keepAlive();
  const QList<ChecklistItem> start = currentValue().value_or(QList<ChecklistItem>());
  // One past the last item: after positions 0, 1 and 4 the new one gets 5. An empty or not yet
  // loaded list starts at 0.
  const double position = start.isEmpty() ? 0.0 : start.last().position() + 1.0;
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  const std::shared_ptr<LostCreatesNotifier> lost = ref().notifier(lostCreatesProvider);
  // The record of lost creates is keyed by card and text, so a retry after a lost answer first
  // looks for an item the server already made. Items shown now with the same text are passed along
  // so that none of them is mistaken for the new one.
  const ChecklistItem created = co_await lost->createOnce<ChecklistItem>(
      QStringLiteral("card:") + _cardId, text, start, [text](const ChecklistItem& item) { return item.text() == text; },
      [repository, cardId = _cardId]() -> QCoro::Task<QList<ChecklistItem>> {
        co_return co_await repository->fetchChecklistItems(cardId);
      },
      [repository, cardId = _cardId, text, position]() -> QCoro::Task<ChecklistItem> {
        co_return co_await repository->createChecklistItem(cardId, text, position);
      });
  if (!mounted()) co_return;
  // What changed while the server answered stays.
  setData(withMade(currentValue().value_or(QList<ChecklistItem>()), created));
  _syncCounts(boardId);
}

QCoro::Task<void> ChecklistNotifier::deleteItem(QString boardId, QString itemId) {
  const auto self = keepAlive();
  QList<ChecklistItem> items = currentValue().value_or(QList<ChecklistItem>());
  items.removeIf([&](const ChecklistItem& item) { return item.id() == itemId; });
  setData(items);
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  // A failure leaves through this co_await, so the board's counters below move only after the
  // change has gone through.
  co_await _change(
      itemId, [repository, itemId]() -> QCoro::Task<void> { co_await repository->deleteChecklistItem(itemId); },
      [itemId](const QList<ChecklistItem>& held) {
        return std::none_of(held.begin(), held.end(), [&](const ChecklistItem& item) { return item.id() == itemId; });
      });
  if (!mounted()) co_return;
  _syncCounts(boardId);
}

QCoro::Task<void> ChecklistNotifier::toggleDone(QString boardId, QString itemId) {
  const auto self = keepAlive();
  QList<ChecklistItem> items = currentValue().value_or(QList<ChecklistItem>());
  const auto found =
      std::find_if(items.begin(), items.end(), [&](const ChecklistItem& item) { return item.id() == itemId; });
  if (found == items.end()) throw NoElementError();
  // The wanted value is fixed here and sent as such, not as a flip, so the check after a lost
  // answer can compare the server's item with it.
  const bool done = !found->done();
  *found = found->copyWith(done);
  setData(items);
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  co_await _change(
      itemId,
      [repository, itemId, done]() -> QCoro::Task<void> { co_await repository->updateChecklistItem(itemId, done); },
      [itemId, done](const QList<ChecklistItem>& held) {
        return std::any_of(held.begin(), held.end(),
                           [&](const ChecklistItem& item) { return item.id() == itemId && item.done() == done; });
      });
  if (!mounted()) co_return;
  _syncCounts(boardId);
}

QCoro::Task<void> ChecklistNotifier::silentRefresh(QString boardId) {
  const auto self = keepAlive();
  const std::shared_ptr<ApiClient> api = ref().read(apiClientProvider);
  if (!currentValue() || api->pendingWrites() > 0) co_return;
  const std::int64_t editsBefore = _localEdits;
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  const QList<ChecklistItem> fetched = co_await repository->fetchChecklistItems(_cardId);
  if (!mounted()) co_return;
  const std::optional<QList<ChecklistItem>> current = currentValue();
  // Checked again because the wait gave other code a chance to run. If a toggle took _localEdits
  // from 4 to 5 meanwhile, the fetched list may predate it and would undo it on screen.
  if (!current || api->pendingWrites() > 0 || _localEdits != editsBefore) co_return;
  if (signature(*current) == signature(fetched)) co_return;
  // Keeps the listener in build from counting this change as a local edit. It has to be lowered on
  // a throw too, or later local edits would go uncounted.
  _applyingRemote = true;
  try {
    setData(fetched);
  } catch (...) {
    _applyingRemote = false;
    throw;
  }
  _applyingRemote = false;
  _syncCounts(boardId);
}

// Each call puts its own turn in _turns before waiting for the one it replaced, so three quick
// changes to an item run as first, second, third. There is no suspension between reading the
// previous turn and inserting the new one, so two calls cannot wait for the same predecessor.
QCoro::Task<void> ChecklistNotifier::_change(QString itemId, std::function<QCoro::Task<void>()> send,
                                             std::function<bool(const QList<ChecklistItem>&)> holds) {
  const auto self = keepAlive();
  const auto turn = std::make_shared<SharedResult<void>>();
  const std::shared_ptr<SharedResult<void>> previous = _turns.value(itemId);
  _turns.insert(itemId, turn);
  try {
    // The earlier change's outcome is its own caller's; this one only waits for it.
    if (previous) co_await *previous;
  } catch (...) {
  }
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  std::exception_ptr failure;
  try {
    co_await checkedWrite(std::move(send), [repository, cardId = _cardId, holds]() -> QCoro::Task<bool> {
      const QList<ChecklistItem> held = co_await repository->fetchChecklistItems(cardId);
      co_return holds(held);
    });
  } catch (...) {
    // Held back until the turn below is released; leaving here at once would keep the item's next
    // change waiting forever.
    failure = std::current_exception();
  }
  // A later change may have put its own turn here already; removing that one would let the change
  // after it skip the queue.
  if (_turns.value(itemId) == turn) _turns.remove(itemId);
  // Completed normally even after a failure, since the next change only needs to know that this
  // one is over.
  turn->setValue();
  if (failure) std::rethrow_exception(failure);
}

// Recounts the whole list instead of adjusting by one, so earlier drift does not add up; a list
// without a value reports 0 and 0.
void ChecklistNotifier::_syncCounts(const QString& boardId) {
  const QList<ChecklistItem> items = currentValue().value_or(QList<ChecklistItem>());
  const auto done = std::count_if(items.begin(), items.end(), [](const ChecklistItem& item) { return item.done(); });
  ref().notifier(boardWorkspaceProvider(boardId))->bumpChecklistCounts(_cardId, int(items.size()), int(done));
}

}  // namespace quorvel
