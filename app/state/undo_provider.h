#pragma once

#include "app/state/undo_entry.h"
#include "platform/provider_container.h"

#include <QList>

#include <optional>

namespace quorvel {

// The app-wide undo history, oldest first, at most 30 entries. An entry leaves the history before
// its undo action runs, so two overlapping requests for one entry run it once.
class UndoNotifier : public Notifier<QList<UndoEntry>> {
public:
  static constexpr int maxEntries = 30;

  QList<UndoEntry> build() override { return {}; }

  void push(const UndoEntry& entry);
  // Undoes the newest entry and returns it; none on an empty history.
  QCoro::Task<std::optional<UndoEntry>> undoLast();
  // Undoes `entry` when it is still in the history; a failure of its action runs the entry's
  // repair, then is raised.
  QCoro::Task<void> undoEntry(UndoEntry entry);
};

extern const NotifierProvider<UndoNotifier> undoProvider;

}  // namespace quorvel
