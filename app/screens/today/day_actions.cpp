#include "app/screens/today/day_actions.h"

#include "app/screens/today/board_holder.h"
#include "app/screens/today/plan_batch.h"
#include "app/screens/today/tray_model.h"
#include "app/services/date_utils.h"
#include "app/state/agenda_provider.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/inbox_provider.h"
#include "app/state/undo_provider.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/run_from_ui.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

namespace quorvel {

namespace {

constexpr std::chrono::seconds kDayActionsMessageTime{4};

// Added to what the bar shows, not in place of it.
void dayActionsTell(const QPointer<MessageBar>& messages, const QString& text) {
  if (messages) messages->showMessage({.text = text, .duration = kDayActionsMessageTime});
}

// In place of what the bar shows, which may be a message that waits for its action.
void dayActionsSay(const QPointer<MessageBar>& messages, const QString& text) {
  if (messages) messages->replace(text, kDayActionsMessageTime);
}

void dayActionsRefresh(const std::shared_ptr<AgendaNotifier>& agenda) {
  detach([](std::shared_ptr<AgendaNotifier> holder) -> QCoro::Task<void> { co_await holder->silentRefresh(); }(agenda),
         "refreshing the day");
}

// What a refused undo of the day's writes reloads: the boards it wrote through and the day.
UndoEntry::Action dayActionsRepair(std::shared_ptr<AgendaNotifier> agenda,
                                   std::vector<std::shared_ptr<BoardWorkspaceNotifier>> boards) {
  return [agenda, boards]() -> QCoro::Task<void> {
    // The captures go with the lambda, which may be gone while this waits: the frame keeps copies.
    const auto day = agenda;      // NOLINT(performance-unnecessary-copy-initialization)
    const auto holders = boards;  // NOLINT(performance-unnecessary-copy-initialization)
    day->repair();
    for (const std::shared_ptr<BoardWorkspaceNotifier>& board : holders) {
      try {
        co_await board->silentRefresh();
      } catch (...) {
        // Its next refresh tries again.
      }
    }
  };
}

QuorvelCard::Changes dayActionsPlaced(const QDateTime& start, int minutes) {
  return {.durationMinutes = Maybe<int>(minutes), .startAt = Maybe<QDateTime>(start)};
}

QCoro::Task<UndoEntry::Action> dayActionsWriteOne(
    ProviderContainer* state, std::shared_ptr<AgendaNotifier> agenda,
    std::shared_ptr<std::vector<std::shared_ptr<BoardWorkspaceNotifier>>> boards, PlanWrite write) {
  const QString cardId = write.card.card().id();
  if (write.localStart) {
    const QuorvelCard::Changes placed = dayActionsPlaced(*write.localStart, write.localMinutes);
    agenda->applyLocal(cardId, [&placed](const QuorvelCard& card) { return card.copyWith(placed); });
  }
  const std::shared_ptr<BoardWorkspaceNotifier> board = co_await boardHolderOf(*state, write.card.boardId(), cardId);
  if (std::find(boards->begin(), boards->end(), board) == boards->end()) boards->push_back(board);
  co_await board->updateCardDetails(cardId, write.change);
  co_return [board, cardId, restore = write.restore]() { return board->updateCardDetails(cardId, restore); };
}

}  // namespace

QCoro::Task<void> scheduleOnDay(DayWrites writes, UpcomingCard card, int start, int minutes, QString label) {
  ProviderContainer* state = &writes.state;
  const auto agenda = state->notifier(agendaProvider(writes.day));
  const auto undo = state->notifier(undoProvider);
  const QString cardId = card.card().id();
  const QDateTime startAt = atMinute(writes.day, start);
  CardDetails restore;
  restore.startAt = Maybe<QDateTime>(card.card().startAt());
  restore.durationMinutes = Maybe<int>(card.card().durationMinutes());
  CardDetails change;
  change.startAt = Maybe<QDateTime>(startAt);
  change.durationMinutes = Maybe<int>(minutes);
  const QuorvelCard::Changes placed = dayActionsPlaced(startAt, minutes);
  agenda->applyLocal(cardId, [&placed](const QuorvelCard& c) { return c.copyWith(placed); });
  try {
    const std::shared_ptr<BoardWorkspaceNotifier> board = co_await boardHolderOf(*state, card.boardId(), cardId);
    co_await board->updateCardDetails(cardId, change);
    undo->push(UndoEntry(
        std::move(label), [board, cardId, restore] { return board->updateCardDetails(cardId, restore); }, true,
        dayActionsRepair(agenda, {board})));
  } catch (...) {
    // The refused place must not stay on screen: the day comes back from the server, or, when
    // it cannot, the card as it was.
    agenda->repair({card.card()});
    throw;
  }
}

QCoro::Task<void> toggleOnDay(DayWrites writes, UpcomingCard card) {
  ProviderContainer* state = &writes.state;
  const auto agenda = state->notifier(agendaProvider(writes.day));
  const QString cardId = card.card().id();
  const std::shared_ptr<BoardWorkspaceNotifier> board = co_await boardHolderOf(*state, card.boardId(), cardId);
  co_await board->toggleCompleted(cardId);
  dayActionsRefresh(agenda);
}

QCoro::Task<void> applyDayPlan(DayWrites writes, QString label, std::vector<PlanMove> moves,
                               std::vector<UpcomingCard> postponed) {
  ProviderContainer* state = &writes.state;
  const QPointer<MessageBar> bar = writes.messages;
  const auto agenda = state->notifier(agendaProvider(writes.day));
  const auto undo = state->notifier(undoProvider);
  std::vector<PlanWrite> batch = planWrites(writes.day, moves, postponed, writes.now);
  QList<QuorvelCard> shown;
  for (const PlanWrite& write : batch) shown.append(write.card.card());
  auto boards = std::make_shared<std::vector<std::shared_ptr<BoardWorkspaceNotifier>>>();
  PlanBatchResult result = co_await runPlanBatch(std::move(batch), [state, agenda, boards](const PlanWrite& write) {
    return dayActionsWriteOne(state, agenda, boards, write);
  });
  // The day comes back from the server whatever went through, also when nothing did; the card
  // whose write was refused shows as it was when that cannot be read.
  const qsizetype refused = qsizetype(result.restore.size());
  agenda->repair(result.failed && refused < shown.size() ? QList<QuorvelCard>{shown[refused]} : QList<QuorvelCard>{});
  if (result.restore.empty()) {
    if (result.failed) dayActionsSay(bar, kActionFailed);
    co_return;
  }
  // A batch that stopped halfway says so, and its undo is not announced over that: the history
  // still holds it.
  undo->push(UndoEntry(std::move(label), restoreInOrder(std::move(result.restore)), !result.failed,
                       dayActionsRepair(agenda, *boards)));
  if (result.failed) dayActionsSay(bar, QStringLiteral("Niet alles is gelukt. Probeer het opnieuw."));
}

QCoro::Task<bool> addOnDay(DayWrites writes, int minute, int minutes, QString typed) {
  ProviderContainer* state = &writes.state;
  const QPointer<MessageBar> bar = writes.messages;
  const std::optional<QuickAdd> plan = newCardPlan(typed, writes.day, minute, minutes, writes.now);
  if (!plan) co_return true;
  try {
    const InboxInfo inbox = co_await state->future(inboxProvider);
    co_await state->future(boardWorkspaceProvider(inbox.boardId()));
    const auto board = state->notifier(boardWorkspaceProvider(inbox.boardId()));
    co_await board->addCard(inbox.listId(), plan->title(), AddCardOptions{.plan = *plan});
    state->invalidate(inboxProvider);
  } catch (...) {
    dayActionsTell(bar, QStringLiteral("Toevoegen is niet gelukt."));
    co_return false;
  }
  co_return true;
}

QCoro::Task<void> snoozeUpcoming(ProviderContainer& state, UpcomingCard card, Snooze choice) {
  const QString cardId = card.card().id();
  const std::shared_ptr<BoardWorkspaceNotifier> board = co_await boardHolderOf(state, card.boardId(), cardId);
  co_await board->snooze(cardId, choice);
}

}  // namespace quorvel
