/*
 * Each change to the history copies the list, edits the copy and hands it to setState. undoLast
 * picks the newest entry and leaves the removal and the action to undoEntry.
 */
#include "app/state/undo_provider.h"

#include <exception>

namespace quorvel {

const NotifierProvider<UndoNotifier> undoProvider;

void UndoNotifier::push(const UndoEntry& entry) {
  QList<UndoEntry> entries = state();
  entries.append(entry);
  // With 31 entries and a limit of 30, the one oldest entry at the front goes.
  if (entries.size() > maxEntries) entries.remove(0, entries.size() - maxEntries);
  setState(entries);
}

QCoro::Task<std::optional<UndoEntry>> UndoNotifier::undoLast() {
  const auto self = keepAlive();
  const QList<UndoEntry> entries = state();
  if (!mounted() || entries.isEmpty()) co_return std::nullopt;
  // The reference points into this coroutine's own list, so it stays valid while undoEntry waits
  // and changes the state.
  const UndoEntry& newest = entries.last();
  co_await undoEntry(newest);
  co_return newest;
}

QCoro::Task<void> UndoNotifier::undoEntry(UndoEntry entry) {
  const auto self = keepAlive();
  // A history that was discarded (a sign-in change) holds nothing to undo any more.
  if (!mounted()) co_return;
  QList<UndoEntry> entries = state();
  if (!entries.contains(entry)) co_return;
  entries.removeAll(entry);
  setState(entries);
  std::exception_ptr failure;
  try {
    co_await entry.undo();
  } catch (...) {
    // co_await is not allowed inside a catch block, so the failure is kept until the repair has
    // run.
    failure = std::current_exception();
  }
  if (!failure) co_return;
  if (const UndoEntry::Action& repair = entry.repair()) {
    try {
      co_await repair();
    } catch (...) {
      // A later refresh tries again.
    }
  }
  std::rethrow_exception(failure);
}

}  // namespace quorvel
